#pragma once

#include <QDate>
#include <QMap>
#include <QWidget>

class QLabel;

// The last twelve months as a heat map: a column a week (Monday on top), a square a day, darker with
// more answers. An exam date within the next twelve weeks extends the map to it, the days left
// outlined and the exam day marked.
class cVistaCalendario : public QWidget {
    Q_OBJECT
public:
    explicit cVistaCalendario(QWidget* genitore = nullptr);

    void ImpostaGiorni(const QMap<QDate, qint32>& giorni, const QDate& oggi);
    // An invalid date: no exam shown.
    void ImpostaEsame(const QDate& esame);
    QDate Esame() const { return m_esame; }
    QDate Oggi() const { return m_oggi; }

    // Where a day is painted; an empty rectangle for a day outside the map. And the other way round.
    QRect Cella(const QDate& giorno) const;
    QDate GiornoIn(const QPoint& punto) const;
    // The colour step of a count: 0 for none, 1..4 by the quarters of the busiest day.
    int Livello(qint32 risposte) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    QDate PrimoLunedi() const;
    QDate Ultimo() const; // the last day painted
    void Descrivi();

    QMap<QDate, qint32> m_giorni;
    QDate m_oggi, m_esame;
    qint32 m_massimo = 0;
};

// The calendar tab of the progress window: the streaks, the last year in numbers, the days left to the
// exam (when one is set) and the map. Reads the history of the bank in use.
namespace ModVistaCalendario {
QWidget* Scheda(const QDate& oggi);
// The exam date shown on a tab made by Scheda.
void ImpostaEsame(QWidget* scheda, const QDate& esame);
} // namespace ModVistaCalendario
