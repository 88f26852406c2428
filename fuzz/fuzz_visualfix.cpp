// The display conversion on arbitrary decoded texts.
#include "bank/modvisualfix.h"
#include "common/testo1252.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QString testo = DaWindows1252(QByteArrayView(reinterpret_cast<const char*>(dati), qsizetype(n)));
    const QString compatto = ModVisualFix::VisualFix(testo, false);
    ModVisualFix::VisualFix(testo, true);
    // Runs of spaces collapse before "&nbsp;" turns into spaces: none is left in a text without it.
    if (!testo.contains(QLatin1String("&nbsp;"), Qt::CaseInsensitive) && !testo.contains(QChar(0x2026)) &&
        !testo.contains(QLatin1Char('&')) && compatto.contains(QLatin1String("  ")))
        std::abort();
    return 0;
}
