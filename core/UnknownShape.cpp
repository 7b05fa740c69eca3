/*
 * Keeps a shape block of unknown type as raw bytes and shifts the coordinates inside it when the
 * shape is moved. ReadText stores the key, the sheet's scale factor and the body; WriteText puts
 * the body back. Move converts its offset to the body's units and hands it to MoveKeptPositions,
 * which lets KeptPositionFinder collect the byte ranges of the numbers and then splices new ones
 * in between the untouched bytes. Drawing, picking and line attributes do nothing or answer zero.
 */
#include "core/UnknownShape.h"

#include "core/Arrays.h"
#include "core/BrivelLex.h"
#include "core/CadDocument.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "platform/Archive.h"
#include "platform/Number.h"

#include <array>
#include <cmath>
#include <exception>
#include <vector>

namespace {

// A plain number of a kept body: its bytes [begin, end) and its value.
struct KeptNumber {
    size_t begin = 0;
    size_t end = 0;
    double value = 0;
};

using KeptPosition = std::array<KeptNumber, 2>;

// Finds the positions of a kept shape body, reading it with the format's own tokenizer.
// Malformed input raises plat::ArchiveException as the readers do.
class KeptPositionFinder {
public:
    // The archive reads the same bytes that m_body views, so the lexer's read offsets serve as
    // indexes into m_body. Those bytes must outlive the finder.
    explicit KeptPositionFinder(std::string_view body)
        : m_body(body), m_archive(plat::Archive::LoadMemory({body.data(), body.size()})) {}

    // The lexer only moves forward, so the ranges come out in ascending order without overlap,
    // which the splicing in MoveKeptPositions relies on.
    std::vector<KeptPosition> Find() {
        for (LexTokenKind kind = Next(); kind != TOKEN_END; kind = Next()) {
            if (kind != TOKEN_NAME)
                continue;
            if (m_lexer.IsName("PARAM"))
                ReadItems([this] { return ReadParamItem(); });
            else
                SkipBlock(m_archive, m_lexer);
        }
        return std::move(m_found);
    }

private:
    // The next token; m_tokenBegin is where its bytes start.
    LexTokenKind Next() {
        // Blanks are skipped before the offset is taken; otherwise they would count as part of the
        // token, and IsPlainNumber would reject a number that follows one.
        m_lexer.SkipWhitespace(m_archive);
        m_tokenBegin = static_cast<size_t>(m_lexer.GetReadOffset());
        return m_lexer.NextToken(m_archive);
    }

    // "(" items ")": readItem reads each item's value, the item's key being the current
    // token; other tokens are passed over.
    template <class ReadItem>
    void ReadItems(ReadItem&& readItem) {
        if (Next() != TOKEN_OPEN)
            m_lexer.ThrowMalformed();
        // readItem has to consume its item's whole value, so that the next ")" seen here is the
        // one that closes the list.
        for (;;) {
            const LexTokenKind kind = Next();
            if (kind == TOKEN_CLOSE)
                return;
            if (kind == TOKEN_END)
                m_lexer.ThrowMalformed();
            if (kind == TOKEN_NAME)
                readItem();
        }
    }

    void ReadParamItem() {
        const std::string& key = m_lexer.GetTokenText();
        if (IsPointKey(key))
            ReadPosition();
        else if (key == "VERTEX")
            ReadItems([this] { ReadVertex(); });
        else
            SkipBlock(m_archive, m_lexer);
    }

    void ReadVertex() {
        if (m_lexer.IsName("V"))
            ReadPosition();
        else
            SkipBlock(m_archive, m_lexer);
    }

    // P followed by digits only.
    static bool IsPointKey(const std::string& key) {
        // The size test keeps out a bare "P", for which the digit search finds nothing wrong. "P0"
        // and "P12" pass; "PA" and "P1X" do not.
        return key.size() > 1 && key[0] == 'P' &&
               key.find_first_not_of("0123456789", 1) == std::string::npos;
    }

    // A value "(" number "," number ")" is a position; a value of any other form is read
    // over as SkipBlock would.
    void ReadPosition() {
        if (Next() != TOKEN_OPEN)
            m_lexer.ThrowMalformed();
        KeptPosition position;
        LexTokenKind kind = Next();
        for (size_t i = 0; i < position.size(); ++i) {
            // FinishValue gets the token already read, because that may be the closing one: in
            // "(5)" the ")" arrives where a comma is expected, and reading on would run past the
            // value.
            if (kind != TOKEN_NUMBER || !IsPlainNumber())
                return FinishValue(kind);
            position[i] = {m_tokenBegin, static_cast<size_t>(m_lexer.GetReadOffset()),
                           NumberOfToken(m_lexer.GetTokenText())};
            kind = Next();
            if (i + 1 < position.size()) {
                if (kind != TOKEN_COMMA)
                    return FinishValue(kind);
                kind = Next();
            }
        }
        // A third element, as in "(1,2,3)", ends up here with a comma, and the value is left out
        // of the result.
        if (kind != TOKEN_CLOSE)
            return FinishValue(kind);
        if (std::isfinite(position[0].value) && std::isfinite(position[1].value))
            m_found.push_back(position);
    }

    // A number token whose bytes are its text (nothing dropped from it, as after a "#").
    bool IsPlainNumber() const {
        const auto end = static_cast<size_t>(m_lexer.GetReadOffset());
        return m_body.substr(m_tokenBegin, end - m_tokenBegin) == m_lexer.GetTokenText();
    }

    // Reads up to the ")" that ends the value, kind being its current token.
    void FinishValue(LexTokenKind kind) {
        // A name's block is skipped whole, so that its own ")" is not mistaken for the end of this
        // value.
        for (; kind != TOKEN_CLOSE; kind = Next()) {
            if (kind == TOKEN_END)
                m_lexer.ThrowMalformed();
            if (kind == TOKEN_NAME)
                SkipBlock(m_archive, m_lexer);
        }
    }

    std::string_view m_body;
    plat::Archive m_archive;
    CBrivelLex m_lexer;
    size_t m_tokenBegin = 0;
    std::vector<KeptPosition> m_found;
};

} // namespace

std::string MoveKeptPositions(std::string_view body, const CFloatPoint& offset) {
    std::vector<KeptPosition> positions;
    try {
        // The assignment happens only when Find completes, so positions found before an error are
        // never applied on their own.
        positions = KeptPositionFinder(body).Find();
    } catch (const std::exception&) {
        return std::string(body);
    }
    const std::array<double, 2> shift{offset.x, offset.y};
    std::string moved;
    size_t copied = 0;
    for (const KeptPosition& position : positions) {
        const std::array<double, 2> values{position[0].value + shift[0],
                                           position[1].value + shift[1]};
        // A sum that overflows leaves both coordinates of the pair as they were, never just one.
        if (!std::isfinite(values[0]) || !std::isfinite(values[1]))
            continue;
        for (size_t i = 0; i < position.size(); ++i) {
            if (shift[i] == 0)
                continue;
            // With the body "PARAM(P0(10,20))" and offset (5, 0), the number 10 occupies bytes 9
            // and 10: bytes 0 to 8 are copied, 15 is written, and copied becomes 11, so ",20))"
            // follows as the tail.
            moved.append(body.substr(copied, position[i].begin - copied));
            moved.append(plat::FormatReal(values[i]));
            copied = position[i].end;
        }
    }
    moved.append(body.substr(copied));
    return moved;
}

const char* CUnknownShape::GetTypeName() const {
    // The pointer stays valid only while this shape lives and its key is unchanged.
    return m_typeName.c_str();
}

int CUnknownShape::GetTypeId() const {
    return kTypeShape;
}

int CUnknownShape::GetDataSize() const {
    return 0;
}

void* CUnknownShape::GetDataPtr() {
    return nullptr;
}

CCadObject* CUnknownShape::CreateNew(int, const void*) const {
    return new CUnknownShape;
}

CCadObject* CUnknownShape::Clone() const {
    // The copy takes the key, body and scale factor along, so it is written and moved just as its
    // source is.
    return new CUnknownShape(*this);
}

void CUnknownShape::WriteText(CCadDocument*, plat::Archive& archive) const {
    archive.WriteString(m_body);
}

void CUnknownShape::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // The key must be taken before ReadRawValue, which reads on from the lexer's current token.
    m_typeName = lexer.GetTokenText();
    m_paperScaleFactor = PaperScaleFactorOf(document);
    m_body = ReadRawValue(archive, lexer);
    lexer.CountUnknownBlock();
}

// The zero result goes with an argument left as the caller set it; the width and colour getters
// and GetSnapPoint do the same.
int CUnknownShape::GetLineStyle(int&) const {
    return 0;
}

int CUnknownShape::GetLineWidth(double&) const {
    return 0;
}

int CUnknownShape::GetLineColor(int&) const {
    return 0;
}

int CUnknownShape::SetLineColor(int) {
    return 0;
}

int CUnknownShape::SetLineStyle(int) {
    return 0;
}

int CUnknownShape::SetLineWidth(double) {
    return 0;
}

int CUnknownShape::Explode(CCadDocument*, CShapeArray& target, int) {
    // The counted pointer holds the clone while it is added and releases its own reference on
    // return.
    const CObjectPtr<CCadObject> copy(Clone());
    target.Add(static_cast<CCadShape*>(copy.Get()));
    return 1;
}

void CUnknownShape::GetCenter(CFloatPoint& center) const {
    center = {};
}

int CUnknownShape::IntersectsShape(CCadDocument*, CCadShape&) {
    return 0;
}

CFloatRect CUnknownShape::CalcBoundRect(CCadDocument*) const {
    return {};
}

CFloatRect CUnknownShape::CalcDrawRect(CCadDocument*) const {
    return {};
}

int CUnknownShape::GetSnapCount(CCadDocument*) const {
    return 0;
}

uint32_t CUnknownShape::GetSnapPoint(CCadDocument*, int, CFloatPoint&) const {
    return 0;
}

int CUnknownShape::GetHandleCount() const {
    return 0;
}

int CUnknownShape::HitTest(CViewProxy&, const CFloatPoint&, double) const {
    return 0;
}

int CUnknownShape::HitTestPixel(CViewProxy&, int, int, int) const {
    return 0;
}

int CUnknownShape::Draw(CViewProxy&, plat::Dc&, DrawMode) const {
    return 0;
}

int CUnknownShape::DrawGreyed(CViewProxy&, plat::Dc&) const {
    return 0;
}

void CUnknownShape::DrawForHitTest(CViewProxy&, plat::Dc&) const {}

void CUnknownShape::DrawXor(CViewProxy&, plat::Dc&) const {}

int CUnknownShape::DrawShape(CViewProxy&, plat::Dc&) const {
    return 0;
}

void CUnknownShape::Move(const CFloatPoint& offset) {
    // The offset is in paper units and the body in real lengths, hence the division: at a factor
    // of 0.01, a move by 5 on paper adds 500 to the stored coordinate. A factor of zero or below
    // gives no usable conversion, and the body stays unchanged.
    if (m_paperScaleFactor > 0)
        m_body = MoveKeptPositions(m_body, offset * (1 / m_paperScaleFactor));
}

void CUnknownShape::Scale(const CFloatPoint&, double, double) {}

void CUnknownShape::Mirror(const CFloatPoint&, int) {}

void CUnknownShape::Rotate(const CFloatPoint&, double) {}

void CUnknownShape::ChangePaperScale(const CFloatPoint&, double, double) {}

bool IsUnknownShape(const CCadShape* shape) {
    // A null shape gives false, since dynamic_cast of a null pointer is null.
    return dynamic_cast<const CUnknownShape*>(shape) != nullptr;
}
