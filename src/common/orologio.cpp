#include "orologio.h"

#include <QElapsedTimer>

namespace {
// Set by a test: the fixed "now" and the monotonic reading that goes with it.
QDateTime g_fisso;
qint64 g_monotonoFisso = 0;

QElapsedTimer& sistema() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

namespace cOrologio {

QDateTime Adesso() {
    return g_fisso.isValid() ? g_fisso : QDateTime::currentDateTime();
}

QDate Oggi() {
    return Adesso().date();
}

qint64 Monotono() {
    return g_fisso.isValid() ? g_monotonoFisso : sistema().elapsed();
}

void Imposta(const QDateTime& t) {
    if (!g_fisso.isValid())
        g_monotonoFisso = sistema().elapsed();
    g_fisso = t;
}

void Avanza(qint64 millisecondi) {
    if (!g_fisso.isValid())
        Imposta(QDateTime::currentDateTime());
    g_fisso = g_fisso.addMSecs(millisecondi);
    g_monotonoFisso += millisecondi;
}

void Ripristina() {
    g_fisso = QDateTime();
}

} // namespace cOrologio
