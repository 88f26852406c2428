#include "ctqsorter.h"

#include "bank/cquesito.h"
#include "common/errore.h"
#include "state/crecordbase.h"

IQuesitoSorter::Chiave IQuesitoSorter::ChiaveDi(const cQuesito& oQuesito) {
    Chiave c;
    c.testo = GetOrder(oQuesito);
    const QString pulito = c.testo.trimmed();
    if (pulito == QLatin1String("_SKIP_")) {
        c.salta = true;
        return c;
    }
    bool ok = !c.testo.isEmpty() && c.testo.size() <= 18;
    for (const QChar ch : c.testo)
        ok = ok && ch >= u'0' && ch <= u'9';
    c.numerica = ok;
    if (ok) c.numero = c.testo.toLongLong();
    return c;
}

IQuesitoSorter::Chiave cTQSorter::ChiaveDi(const cQuesito& oQuesito) {
    if (!RecordBase) throw cErrore(cErrore::FileNonAperto());
    const cRecordSpec r = RecordBase->ReadRecord(oQuesito.Codice);
    Chiave c;
    qint64 primo = 0, secondo = 0;
    if (SoloErrate) {
        c.salta = r.bnUltimoEsito != 2;
        primo = 500000 - qint64(r.nSbagliate);
        secondo = r.nVisualizzate;
    } else if (PrimaErrate) {
        primo = r.bnUltimoEsito == 2 ? 500000 - qint64(r.nSbagliate) : 1000000;
        secondo = r.nVisualizzate;
    } else {
        primo = r.nVisualizzate;
    }
    if (oQuesito.Difficolta == 9) c.salta = true;
    // Each group keeps to its seven digits, so a huge or damaged counter cannot spill into the other.
    constexpr qint64 Massimo = 9999999;
    c.numero = qBound<qint64>(0, primo, Massimo) * 10000000 + qBound<qint64>(0, secondo, Massimo);
    return c;
}

QString cTQSorter::GetOrder(const cQuesito& oQuesito) {
    const Chiave c = ChiaveDi(oQuesito);
    if (c.salta) return QStringLiteral("_SKIP_");
    return QStringLiteral("%1%2")
        .arg(c.numero / 10000000, 7, 10, QLatin1Char('0'))
        .arg(c.numero % 10000000, 7, 10, QLatin1Char('0'));
}
