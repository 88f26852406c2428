// The bank loader on arbitrary bytes: both readers, the display texts, the shuffle and the topic ranges.
#include "bank/cdocumento.h"
#include "common/cartella.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    static const QString cartella = [] {
        const QString c = QDir::tempPath() + QStringLiteral("/tqfuzz-banca-%1").arg(getpid());
        QDir().mkpath(c);
        ImpostaCartellaProgramma(c);
        return c;
    }();
    const QString percorso = cartella + QStringLiteral("/b.bin");
    {
        QFile f(percorso);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(dati), qint64(n));
    }
    cDocumento doc;
    doc.LoadFromText(percorso);
    cDocumento argomenti;
    argomenti.LoadArgomentiFromText(QStringLiteral("b.bin"));
    int mostrati = 0;
    for (const auto& q : *doc.Quesiti()) {
        if (++mostrati > 20) break;
        q->VisualDescrizione();
        q->VisualDescrizioneSaveSpaces();
        q->VisualBrano();
        q->VisualHint();
        for (int r = 1; r <= 5; ++r)
            q->VisualRisposta(r);
        q->GetClone();
    }
    doc.Quesiti()->ShuffleAnswers();
    for (const auto& a : *doc.Argomenti()) {
        qint32 primo, ultimo;
        doc.GetRangePerArgomento(a.get(), primo, ultimo);
        doc.Quesiti()->FilterByArgomento(a.get());
    }
    doc.Quesiti()->GetRangeGazzetta(2, 0);
    doc.Quesiti()->GetRandomized(nullptr);
    return 0;
}
