// The table parser of the test window, and the text cutting it rests on.
#include "common/testo1252.h"
#include "session/layout.h"
#include "state/cvglobal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QString testo = DaWindows1252(QByteArrayView(reinterpret_cast<const char*>(dati), qsizetype(n)));
    const auto t = ModLayout::AnalizzaTabella(testo);
    t.Larghezza();
    t.Altezza();
    CVDelimitedStr(testo, QStringLiteral("<p>"), QStringLiteral("</p>"), false);
    CVDelimitedStr(testo, QString(), QStringLiteral("<"), true);
    CVGlobal().CVSubStr(testo, qint32(n % 7) - 2, qint32(n % 13) - 3);
    return 0;
}
