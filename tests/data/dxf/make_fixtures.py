#!/usr/bin/python3
"""Writes the DXF fixtures of the import tests with ezdxf (Debian's python3-ezdxf).

Run by hand from this folder when a fixture has to change, naming the fixtures to write (all
when none is named: ezdxf gives every drawing new handles and dates); the tests and CI only
read the files.
Every fixture is kept small.
"""
import math
import pathlib
import sys

import ezdxf
from ezdxf.disassemble import make_primitive
from ezdxf.enums import TextEntityAlignment
from ezdxf.tools.fonts import DESCENDER_FACTOR

HERE = pathlib.Path(__file__).resolve().parent
JAPANESE = "日本語の図面"


def add_tables(doc):
    doc.linetypes.add("DASHED", pattern=[0.6, 0.5, -0.1], description="Dashed __ __")
    doc.layers.add("WALL", color=1, linetype="DASHED")
    doc.layers.add("DOOR", color=5)
    doc.layers.add("OFF", color=3).off()  # written as colour -3
    doc.styles.add("VERT", font="txt").dxf.flags = 4


def add_blocks(doc):
    inner = doc.blocks.new("INNER", base_point=(10, 0))
    inner.add_line((10, 0), (20, 0), dxfattribs={"layer": "0"})
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("INNER", (0, 0))
    outer.add_circle((0, 0), 5, dxfattribs={"layer": "WALL", "color": 3})


def add_common(doc, msp):
    msp.add_line((0, 0), (100, 50), dxfattribs={"layer": "WALL"})
    msp.add_line((0, 10), (100, 10), dxfattribs={"layer": "DOOR", "color": 40})
    msp.add_circle((50, 50), 25, dxfattribs={"layer": "OFF"})
    msp.add_arc((0, 0), 10, 0, 90, dxfattribs={"layer": "DOOR", "color": 7})
    msp.add_text("%%c20", dxfattribs={"layer": "DOOR", "height": 5, "insert": (5, 5)})
    msp.add_text(JAPANESE, dxfattribs={"height": 3.5, "insert": (5, 20), "style": "VERT"})
    msp.add_blockref("OUTER", (200, 100), dxfattribs={"layer": "DOOR", "xscale": 2,
                                                      "rotation": 90})


def write(doc, name, crlf=False, encoding=None):
    path = HERE / name
    if encoding:
        # The header names the code page the strings are written in.
        doc.encoding = encoding
    doc.saveas(path)
    if crlf:
        path.write_bytes(path.read_bytes().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))


def japanese_drawing(version):
    """A drawing in CP932 with the tables, blocks and entities every version shares."""
    doc = ezdxf.new(version)
    doc.header["$DWGCODEPAGE"] = "ANSI_932"
    add_tables(doc)
    add_blocks(doc)
    msp = doc.modelspace()
    add_common(doc, msp)
    return doc, msp


def r12():
    doc, msp = japanese_drawing("R12")
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True, dxfattribs={"layer": "WALL"})
    write(doc, "r12_crlf.dxf", crlf=True, encoding="cp932")
    write(doc, "r12_lf.dxf", encoding="cp932")


def r2000():
    doc, msp = japanese_drawing("R2000")
    msp.add_lwpolyline([(0, 0), (30, 0), (30, 20)], close=False, dxfattribs={"layer": "WALL"})
    msp.add_linear_dim(base=(0, -20), p1=(0, 0), p2=(100, 0)).render()
    long_text = "\\H2.5;\\fArial|b0;" + "ABCDEFGHIJ" * 27 + "\\P{\\LUnder}\\P" + JAPANESE
    msp.add_mtext(long_text, dxfattribs={"insert": (0, 100), "char_height": 4,
                                         "attachment_point": 7, "width": 80})
    write(doc, "r2000.dxf", encoding="cp932")


def r2007():
    doc = ezdxf.new("R2007")
    msp = doc.modelspace()
    msp.add_text(JAPANESE, dxfattribs={"insert": (0, 0), "height": 2.5})
    msp.add_text("森\\U+9DD7外 \\U+65E5", dxfattribs={"insert": (0, 10), "height": 2.5})
    write(doc, "r2007_utf8.dxf")


def text_alignment():
    """A text of every alignment, every other one turned, and where ezdxf places each.

    Each text says its alignment's name. Where the alignment makes the second point the
    reference, the first point is the start of the baseline as ezdxf measures the text, as the
    programs that write such files compute it. text_alignment.txt gives for each text ezdxf's
    own box around it (bottom left, bottom right, top right, top left; the bottom is a third of
    the height below the baseline, ezdxf's guess of a descender).
    """
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    lines = []
    for index, align in enumerate(TextEntityAlignment):
        at = (100 * (index % 4), 50 * (index // 4))
        rotation = 30 if index % 2 else 0
        text = msp.add_text(align.name, dxfattribs={"height": 5, "rotation": rotation})
        if align in (TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT):
            turn = math.radians(rotation)
            end = (at[0] + 60 * math.cos(turn), at[1] + 60 * math.sin(turn))
            text.set_placement(at, end, align=align)
        else:
            text.set_placement(at, align=align)
        box = [vertex for vertex in make_primitive(text).vertices()][:4]
        if align not in (TextEntityAlignment.LEFT, TextEntityAlignment.ALIGNED,
                         TextEntityAlignment.FIT):
            baseline = DESCENDER_FACTOR / (1 + DESCENDER_FACTOR)
            text.dxf.insert = box[0].lerp(box[3], baseline)
        lines.append(" ".join([align.name] + [f"{v.x:.6f} {v.y:.6f}" for v in box]))
    write(doc, "text_alignment.dxf")
    (HERE / "text_alignment.txt").write_text("\n".join(lines) + "\n")


def limits_overrun():
    """Drawings whose limits were left at A3 (420 x 297) while they run past them, and one
    drawn well inside larger limits: the automatic scale must put all of each on the paper."""
    cases = {
        "limits_drawing_past_right.dxf": ((0, 0), (420, 297), [(0, 0), (500, 0), (500, 300),
                                                                (0, 300)]),
        "limits_drawing_past_top.dxf": ((0, 0), (420, 297), [(0, 0), (420, 0), (420, 400),
                                                              (0, 400)]),
        "limits_around_drawing.dxf": ((0, 0), (1000, 700), [(100, 100), (600, 100), (600, 400),
                                                             (100, 400)]),
    }
    for name, (low, high, corners) in cases.items():
        doc = ezdxf.new("R12")
        msp = doc.modelspace()
        msp.reset_limits(low, high)  # ezdxf writes the header's limits from the layout's
        for start, end in zip(corners, corners[1:] + corners[:1]):
            msp.add_line(start, end, dxfattribs={"layer": "FRAME"})
        write(doc, name)


def pairs(*items):
    return "".join(f"{code}\n{value}\n" for code, value in items)


def entities(*items):
    return pairs((0, "SECTION"), (2, "ENTITIES"), *items, (0, "ENDSEC"), (0, "EOF"))


def nested_blocks(depth, count):
    items = [(0, "SECTION"), (2, "BLOCKS")]
    for level in range(depth):
        items += [(0, "BLOCK"), (2, f"B{level}")]
        if level == depth - 1:
            items += [(0, "LINE"), (8, "0"), (11, 1)]
        else:
            items += [(0, "INSERT"), (2, f"B{level + 1}")] * count
        items.append((0, "ENDBLK"))
    items.append((0, "ENDSEC"))
    return pairs(*items) + entities((0, "INSERT"), (8, "L"), (2, "B0"))


def malformed():
    """Files that must fail cleanly, each with its own message."""
    files = {
        "truncated_block.dxf": pairs((0, "SECTION"), (2, "BLOCKS"), (0, "BLOCK"),
                                     (2, "INNER"), (0, "LINE"), (8, "0")),
        "code_without_value.dxf": pairs((0, "SECTION"), (2, "ENTITIES"), (0, "ENDSEC")) + "0\n",
        "binary.dxf": "Drawing Binary DXF\r\n\x1a\x00" + "\x00" * 16,
        "no_sections.dxf": "plain text\nthat is no drawing\n",
        "nested_blocks.dxf": nested_blocks(30, 10),
    }
    for name, text in files.items():
        (HERE / "malformed" / name).write_bytes(text.encode("latin-1"))


def fuzz_inputs():
    """The fixtures seed the fuzz target; the malformed files are its replayed findings."""
    fuzz = HERE.parent / "fuzz" / "dxf"
    for folder, files in (("seeds", HERE.glob("*.dxf")),
                          ("malformed", (HERE / "malformed").glob("*.dxf"))):
        (fuzz / folder).mkdir(parents=True, exist_ok=True)
        for path in files:
            (fuzz / folder / path.name).write_bytes(path.read_bytes())


FIXTURES = {"r12": r12, "r2000": r2000, "r2007": r2007, "text_alignment": text_alignment,
            "limits_overrun": limits_overrun, "malformed": malformed, "fuzz_inputs": fuzz_inputs}

# The fixtures named on the command line, or all of them.
for name in sys.argv[1:] or FIXTURES:
    FIXTURES[name]()
