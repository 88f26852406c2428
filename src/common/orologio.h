#pragma once

#include <QDate>
#include <QDateTime>

// The one place the program asks what time it is. By default the system clock; a test sets a time
// (and moves it on by hand), so the review due tomorrow, a test across midnight or another time
// zone need no waiting and no change to the machine.
namespace cOrologio {

QDateTime Adesso(); // local time
QDate Oggi();
// Milliseconds that only ever grow, for durations and countdowns: a change of the wall clock
// (or of the time zone) must not stretch or shrink them.
qint64 Monotono();

// Tests: from now on Adesso() is `t` and Monotono() stands still until Avanza moves both on.
void Imposta(const QDateTime& t);
void Avanza(qint64 millisecondi);
void Ripristina(); // the system clock again

} // namespace cOrologio

// A stopwatch on the program's clock (QElapsedTimer reads the system's).
class cCronometro {
public:
    void start() { m_inizio = cOrologio::Monotono(); }
    qint64 restart() {
        const qint64 ora = cOrologio::Monotono(), trascorsi = ora - m_inizio;
        m_inizio = ora;
        return trascorsi;
    }
    qint64 elapsed() const { return cOrologio::Monotono() - m_inizio; }
    bool isValid() const { return m_inizio >= 0; }
    void invalidate() { m_inizio = -1; }

private:
    qint64 m_inizio = -1;
};
