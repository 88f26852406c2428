#include "csv.h"

#include <QRegularExpression>

namespace ModCsv {

QString Campo(const QString& testo) {
    QString t = testo;
    static const QRegularExpression numero(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?$"));
    // A spreadsheet passes over leading tabs and carriage returns before it looks for a formula.
    qsizetype inizio = 0;
    while (inizio < t.size() && (t[inizio] == u'\t' || t[inizio] == u'\r'))
        ++inizio;
    if (inizio < t.size() && QStringView(u"=+-@").contains(t[inizio]) && !numero.match(t).hasMatch())
        t.prepend(u'\'');
    if (!t.contains(u';') && !t.contains(u'"') && !t.contains(u'\n') && !t.contains(u'\r')) return t;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + t + u'"';
}

QByteArray Riga(const QStringList& campi) {
    QString testo;
    for (qsizetype i = 0; i < campi.size(); ++i) {
        if (i > 0) testo += u';';
        testo += Campo(campi[i]);
    }
    testo += QLatin1String("\r\n");
    return testo.toUtf8();
}

void AggiungiCampo(QByteArray& riga, QByteArrayView testo) {
    const bool semplice = (testo.isEmpty() || !QByteArrayView("=+-@\t\r").contains(testo[0])) &&
                          !testo.contains(';') && !testo.contains('"') && !testo.contains('\n') &&
                          !testo.contains('\r');
    if (semplice)
        riga.append(testo);
    else
        riga.append(Campo(QString::fromUtf8(testo)).toUtf8());
}

QByteArray Documento(const QList<QStringList>& righe) {
    QByteArray documento(Bom);
    for (const QStringList& riga : righe)
        documento += Riga(riga);
    return documento;
}

QString Decimale(double valore, int decimali) {
    return QString::number(valore, 'f', decimali).replace(u'.', u',');
}

} // namespace ModCsv
