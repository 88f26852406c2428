#include "testo.h"
#include <QLocale>
#include <cmath>

namespace {
int codice(QChar c) {
    return c.unicode();
}
int codice(char c) {
    return uchar(c);
}

template <typename View> View trimBlanks(View s) {
    qsizetype a = 0, b = s.size();
    while (a < b && codice(s[a]) == ' ')
        ++a;
    while (b > a && codice(s[b - 1]) == ' ')
        --b;
    return s.sliced(a, b - a);
}

template <typename View> bool interoDecimale(View s, qint32& valore) {
    s = trimBlanks(s);
    qsizetype i = 0;
    bool negativo = false;
    if (!s.isEmpty() && (codice(s[0]) == '-' || codice(s[0]) == '+')) negativo = codice(s[i++]) == '-';
    if (i == s.size()) return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const int c = codice(s[i]);
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > qint64(2147483648)) return false;
    }
    if (negativo) v = -v;
    if (v > 2147483647) return false;
    valore = qint32(v);
    return true;
}
} // namespace

QStringView TrimBlanks(QStringView s) {
    return trimBlanks(s);
}

QByteArrayView TrimBlanksDestra(QByteArrayView s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.first(n);
}
QString TrimBlanks(const QString& s) {
    return TrimBlanks(QStringView(s)).toString();
}

bool InteroDecimale(QStringView testo, qint32& valore) {
    return interoDecimale(testo, valore);
}
bool InteroDecimale(QByteArrayView testo, qint32& valore) {
    return interoDecimale(testo, valore);
}

bool Booleano(QStringView testo, bool& valore) {
    const QStringView t = TrimBlanks(testo);
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        valore = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        valore = false;
        return true;
    }
    bool ok = false;
    const double numero = t.toDouble(&ok);
    if (!ok) return false;
    valore = numero != 0;
    return true;
}

QString TestoPunti(double punti) {
    QString t = QLocale(QLocale::Italian, QLocale::Italy).toString(std::round(punti * 100) / 100, 'f', 2);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u',')) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}
