#include "cvglobal.h"

#include "state/modglobal.h"

void CVGlobal::InitCorvale() {
    ModGlobal::gCVGlobal = this;
}

QString CVGlobal::CVSubStr(const QString& Stringa, qint32 Inizio, qint32 Fine) const {
    const qint64 da = qMax<qint64>(Inizio, 1) - 1;
    const qint64 quanti = qint64(Fine) - da;
    if (quanti <= 0 || da >= Stringa.size()) return QString();
    return Stringa.mid(qsizetype(da), qsizetype(quanti));
}

QString CVGlobal::CVDelimitedStr(const QString& Stringa, const QString& LeftBound, const QString& RightBound,
                                 bool CaseSensitive) const {
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype a = 0; // 0-based here
    if (!LeftBound.isEmpty()) {
        a = Stringa.indexOf(LeftBound, 0, cs);
        if (a < 0) return QString();
    }
    const qsizetype dopo = a + LeftBound.size();
    qsizetype e = Stringa.size();
    if (!RightBound.isEmpty()) {
        e = Stringa.indexOf(RightBound, dopo, cs);
        if (e < 0) return QString();
    }
    return CVSubStr(Stringa, qint32(dopo + 1), qint32(e));
}

QString CVDelimitedStr(const QString& Stringa, const QString& LeftBound, const QString& RightBound,
                       bool CaseSensitive) {
    static CVGlobal riserva; // before start-up has made the shared object
    const CVGlobal* cv = ModGlobal::gCVGlobal ? ModGlobal::gCVGlobal : &riserva;
    return cv->CVDelimitedStr(Stringa, LeftBound, RightBound, CaseSensitive);
}
