#pragma once

#include "exam/esame.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextBrowser;
class QTimer;
class QTreeWidget;

// The exam profile of a competition: questions per topic, time, marks, pass mark, shuffled answers.
class frmProfiloEsame : public QDialog {
    Q_OBJECT
public:
    frmProfiloEsame(const QStringList& argomenti, const QList<qint32>& disponibili,
                    const ModEsame::cProfilo& profilo, const QString& codice, QWidget* genitore = nullptr);

    ModEsame::cProfilo Profilo() const;

private:
    void Imposta(const ModEsame::cProfilo& p);
    void TotaleCambiato(int totale);
    void QuotaCambiata();
    void Aggiorna();          // what follows from the quotas: shortages, the maximum
    qint32 Effettivo() const; // questions the exam will have
    void Inizia();

    QList<qint32> m_disponibili;
    QString m_codice;
    qint32 m_effettivo = 0; // the count the time and pass mark followed last
    double m_esatta = 1;
    QList<QSpinBox*> spQuote;
    QList<QLabel*> lbDisponibili;
    QSpinBox *spTotale, *spMinuti;
    QDoubleSpinBox *spEsatta, *spErrata, *spNonData, *spSoglia;
    QLabel *lbMassimo, *lbAvviso;
    QCheckBox* ckMescola;
    QPushButton *cmdInizia, *cmdRipristina, *cmdAnnulla;
};

// The exam: every question reachable, answers changeable until "Consegna", nothing right or wrong
// shown, a countdown that hands it in at 0.
class frmEsame : public QDialog {
    Q_OBJECT
public:
    frmEsame(std::unique_ptr<ModEsame::cEsame> esame, QWidget* genitore = nullptr);
    ~frmEsame() override;

    const ModEsame::cEsame& Esame() const { return *m_esame; }
    // After the hand-in: the result. Empty when the user left the exam.
    const std::optional<ModEsame::cRisultato>& Risultato() const { return m_risultato; }

    void reject() override; // Esc and the close button: leave the exam after asking

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;

private:
    void Mostra(qint32 posizione);
    void Rispondi(qint32 lettera);
    void AggiornaGriglia(qint32 posizione);
    void AggiornaStato();
    void Tick();
    void ChiediConsegna();
    void Consegna(bool scaduto);
    bool Tasto(int tasto, Qt::KeyboardModifiers modificatori);

    std::unique_ptr<ModEsame::cEsame> m_esame;
    std::optional<ModEsame::cRisultato> m_risultato;
    bool m_chiuso = false;
    bool m_domanda = false; // a question to the user is open: the countdown waits to hand in
    qint64 m_ultimoSalvataggio = 0;
    static constexpr qint64 SalvataggioTempo = 2000; // ms of exam time between two saves of the clock
    std::shared_ptr<cRegistroStoria> m_registro;
    void Salva(); // the autosave, and when

    QLabel *lbNumero, *lbArgomento, *lbRisposte, *lbTempo, *lbTasti;
    QList<QPushButton*> cmdGriglia;
    QTextBrowser* txtDomanda;
    std::array<QRadioButton*, 5> rbRisposta;
    std::array<QLabel*, 5> lbRisposta;
    std::array<QWidget*, 5> picRisposta;
    QPushButton *cmdPrecedente, *cmdSuccessivo, *cmdCancella, *cmdConsegna;
    QTimer* timTempo;
};

// The result of an exam: score, passed or not, a row per topic, the time used; from here its review
// and the retry of its mistakes.
class frmRisultatoEsame : public QDialog {
    Q_OBJECT
public:
    frmRisultatoEsame(const ModEsame::cRisultato& r, QWidget* genitore = nullptr);
    std::optional<qint64> Ripeti() const { return m_ripeti; }

private:
    qint64 m_idTest;
    std::optional<qint64> m_ripeti;
    QLabel *lbEsito, *lbPunteggio, *lbConteggi, *lbTempo;
    QTreeWidget* lvArgomenti;
    QPushButton *cmdRivedi, *cmdRipeti, *cmdChiudi;
};
