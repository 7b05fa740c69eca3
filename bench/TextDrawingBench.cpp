// Drawing many small texts, as a title block and the dimensions of a drawing hold them: 500
// texts of a 12-pixel cell on a window-sized image, copied as a view draws its page (smooth
// edges) and XOR-ed as a tool's feedback (whole pixels).

#include "BenchSupport.h"

#include "platform/Dc.h"
#include "platform/LogFont.h"

#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTexts = 500;

void TextDraw(benchmark::State& state) {
    EnsureApplication();
    const auto rop = plat::RasterOp(state.range(0));
    plat::LOGFONT font;
    font.lfHeight = 12;
    plat::SetFaceName(font, "Arial");
    const QString text = QStringLiteral("DESIGNED BY: 80.00");
    QImage image(1024, 768, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        plat::Dc dc(image, plat::DeviceKind::Screen);
        dc.SetROP2(rop);
        for (int i = 0; i < kTexts; ++i)
            plat::DrawTextOutline(dc, i % 8 * 125, i / 8 * 12, font, text,
                                  plat::TA_LEFT | plat::TA_TOP);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

} // namespace

BENCHMARK(TextDraw)
    ->Name("Text/Draw")
    ->Arg(plat::R2_COPYPEN)
    ->Arg(plat::R2_XORPEN)
    ->Unit(benchmark::kMillisecond);
