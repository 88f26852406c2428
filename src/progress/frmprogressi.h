#pragma once

#include "progress/cprogressi.h"

#include <QDialog>
#include <optional>

class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

// The progress window: the figures of cProgressi in four tabs (score over time, topics, time per
// question, reviews due), each a chart and a table of the same numbers, or a sentence when there is
// nothing yet. A topic chosen (a bar clicked, a row activated, or the button) closes it and is
// returned, for a test on it.
class frmProgressi : public QDialog {
    Q_OBJECT
public:
    explicit frmProgressi(QWidget* genitore = nullptr);
    explicit frmProgressi(cProgressi progressi, QWidget* genitore = nullptr);

    std::optional<qint32> ArgomentoScelto() const { return m_scelto; } // 1-based

    enum class Esportazione { Statistiche, Test, Risposte };
    void Esporta(Esportazione cosa);

private:
    void Costruisci();
    QWidget* SchedaPunteggio();
    QWidget* SchedaArgomenti();
    QWidget* SchedaTempi();
    QWidget* SchedaRipasso();
    void Scegli(qint32 argomento);

    cProgressi m_progressi;
    std::optional<qint32> m_scelto;
    QTabWidget* tabProgressi = nullptr;
    QTableView* lvArgomenti = nullptr;
    QPushButton *cmdEsercita = nullptr, *cmdEsporta = nullptr, *cmdChiudi = nullptr;
};
