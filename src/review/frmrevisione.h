#pragma once

#include "review/revisione.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QTreeWidget;
class cDocumento;

// The tests of the history of the bank in use, newest first ("Test svolti"): one is opened in the
// review, or its mistakes retried.
class frmStorico : public QDialog {
    Q_OBJECT
public:
    explicit frmStorico(QWidget* genitore = nullptr);

    bool Vuoto() const; // no test to show (the user has been told why)
    std::optional<qint64> Ripeti() const { return m_ripeti; }

private:
    qint64 Scelto() const;
    void Aggiorna();
    void Rivedi();

    QList<cStoria::cTest> m_test;
    std::optional<qint64> m_ripeti;
    QLabel* lbTest;
    QTreeWidget* lvTest;
    QPushButton *cmdRivedi, *cmdRipeti, *cmdChiudi;
};

// The review of one test ("Revisione del test"): a row per question, filters, and the question in full
// with the answer given and the correct one.
class frmRevisione : public QDialog {
    Q_OBJECT
public:
    frmRevisione(qint64 idTest, QWidget* genitore = nullptr);

    bool Trovato() const { return m_trovato; } // false: the test is not in the history (the user was told)
    std::optional<qint64> Ripeti() const { return m_ripeti; }

private:
    void Riempi();
    void MostraDettaglio();
    QString Dettaglio(const ModRevisione::cVoce& v) const;

    qint64 m_idTest;
    bool m_trovato = false;
    std::shared_ptr<cDocumento> m_banca; // the questions read their texts from it
    QList<ModRevisione::cVoce> m_voci;
    std::optional<qint64> m_ripeti;

    QLabel* lbTest;
    QRadioButton *rbTutti, *rbErrati, *rbNonDati;
    QTreeWidget* lvQuesiti;
    QTextBrowser* txtDettaglio;
    QPushButton *cmdRipeti, *cmdChiudi;
};
