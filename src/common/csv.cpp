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

QByteArray Documento(const QList<QStringList>& righe) {
    QString testo;
    for (const QStringList& riga : righe) {
        for (qsizetype i = 0; i < riga.size(); ++i) {
            if (i > 0) testo += u';';
            testo += Campo(riga[i]);
        }
        testo += QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + testo.toUtf8();
}

QString Decimale(double valore, int decimali) {
    return QString::number(valore, 'f', decimali).replace(u'.', u',');
}

} // namespace ModCsv
