// The application shell on its real windows: the competition choice and the start screen with
// its settings, and the modal progress runner.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/avvio.h"
#include "app/frmselconcorso.h"
#include "app/frmstart.h"
#include "bank/cquesiti.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "common/frmmodal.h"
#include "session/frmmain.h"
#include "state/cvglobal.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Builds a test bank of the given number of topics followed by six questions, each with a question
// text and four answers. The second QI field spreads the questions over the topics with (c - 1) %
// argomenti + 1. For example, with 3 topics the questions go to topics 1, 2, 3, 1, 2, 3, and with
// 1 topic all six go to topic 1.
QByteArray bancaProva(int argomenti) {
    QStringList r;
    for (int a = 1; a <= argomenti; ++a)
        r << QStringLiteral("AM:Argomento %1").arg(a);
    for (int c = 1; c <= 6; ++c)
        r << QStringLiteral("QI:%1,%2,1,1").arg(c).arg((c - 1) % argomenti + 1) << "QD:domanda"
          << "R1:uno"
          << "R2:due"
          << "R3:tre"
          << "R4:quattro";
    // Banca turns the lines into the bytes that are written to the bank file.
    return Banca(r);
}

// Returns the keys that are present in the ZUZIZA group of the INI settings file, so that a test
// can check exactly which settings were written, or that none were.
QStringList chiaviScritte(const QString& file) {
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup("ZUZIZA");
    return s.childKeys();
}

// A process that notes what it saw while it ran.
class cProcessoProva : public IModalProcess {
public:
    // The caption and the text are returned unchanged, so an empty value lets the runner show its
    // own default texts.
    QString titolo, testo;
    // When this is set, Execute throws after it has recorded what it saw, so the runner's handling
    // of a failing process can be checked.
    bool lancia = false;
    int esecuzioni = 0;
    // Execute records the pointer value first and then the override cursor shape, if there is one,
    // so the expected list is in that order.
    QList<qint16> puntatori;
    QString WindowCaption() const override { return titolo; }
    QString WindowText() const override { return testo; }
    void Execute() override {
        ++esecuzioni;
        puntatori << cMousePointer::Pointer();
        if (QGuiApplication::overrideCursor())
            puntatori << qint16(QGuiApplication::overrideCursor()->shape());
        if (lancia) throw std::runtime_error("rotto");
    }
};
} // namespace

// Each test gets a fresh window environment, created in init and dropped in cleanup. The
// environment records message boxes and modal dialogs in its registro and gives the path of the
// settings file.
class TestFinestreApp : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;
    // Path of the INI file that the environment uses for settings. chiaviScritte reads it
    // directly, without going through ModImpostazioni.
    QString m_impostazioni;

    void scrivi(const QString& chiave, const QString& valore) { ModImpostazioni::Scrivi(chiave, valore); }
    // "<manca>" is returned for a missing key, so an absent key can be told apart from one stored
    // as an empty string.
    QString letto(const QString& chiave) { return ModImpostazioni::Leggi(chiave, "<manca>"); }

    // A start screen after its first activation, on a bank of that many topics.
    QPointer<frmStart> schermata(int argomenti = 3) {
        // The bank file is written before the window opens, and the topic list is filled from it.
        ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva(argomenti));
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> f = frmStart::Mostra();
        // The screen restores its settings after it is shown, so the test waits until the topic
        // list has a current row. On a timeout it only warns and still returns the window.
        if (!QTest::qWaitFor([&] { return f->findChild<QListWidget*>("lstArgomenti")->currentRow() >= 0; }))
            qWarning("the start screen did not restore its settings");
        return f;
    }

    // Looks up a child widget by object name through the whole tree. The result is nullptr when no
    // child has that name or the type does not match.
    template <typename T> T* figlio(QWidget* w, const char* nome) {
        return w->findChild<T*>(QLatin1String(nome));
    }

private slots:
    void init() {
        // A new environment per test keeps the settings and the recorded messages of one test from
        // leaking into the next.
        m_ambiente = std::make_unique<cAmbienteFinestre>(11);
        m_impostazioni = m_ambiente->Impostazioni();
        // Clearing the list before adding the two competitions makes the list window show exactly
        // two rows, D and L, in that order.
        gConcorsi.clear();
        AggiungiConcorso("D", "Selezioni per diplomati", "tq_d.bin");
        AggiungiConcorso("L", "Selezioni per laureati", "tq_l.bin");
    }
    void cleanup() { m_ambiente.reset(); }

    // --- competition window ---
    void competitionChoice_data() {
        QTest::addColumn<QString>("ricordato");
        // The index of the row that is already selected when the window opens, or -1 when no row
        // is selected.
        QTest::addColumn<int>("selezionata"); // -1: none
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QString>("argomentoDopo");
        // On a first run, with no stored code, row 0 is selected anyway, so Enter alone picks D.
        QTest::newRow("first run, choose D") << "" << 0 << 0 << "0"; // the first row is ready for Enter
        QTest::newRow("remembered L, choose L") << "L" << 1 << 1 << "5";
        // Choosing a different competition than the remembered one resets Argomento from the
        // seeded 5 to 0. Keeping the same competition leaves it at 5.
        QTest::newRow("remembered D, choose L") << "D" << 0 << 1 << "0";
        // A remembered "d" still selects row D. The expected Argomento is 0, not 5, so the topic
        // is not kept for "d" even though D is the choice.
        QTest::newRow("remembered in other case") << "d" << 0 << 0 << "0";
    }
    void competitionChoice() {
        QFETCH(QString, ricordato);
        QFETCH(int, selezionata);
        QFETCH(int, scelta);
        QFETCH(QString, argomentoDopo);
        // The key is written only when the row gives a code, so the first-run row really starts
        // with no CodConcorso key.
        if (!ricordato.isEmpty()) scrivi("CodConcorso", ricordato);
        // Seeds a topic so that the test can see whether the choice keeps it or resets it.
        scrivi("Argomento", "5");
        QPointer<frmSelConcorso> f = new frmSelConcorso;
        f->show();
        auto* lista = figlio<QTreeWidget>(f, "lvLista");
        QCOMPARE(lista->topLevelItemCount(), 2);
        // The code column is expected with a leading space.
        QCOMPARE(lista->topLevelItem(0)->text(0), QString(" D"));
        QCOMPARE(lista->topLevelItem(1)->text(1), QString("Selezioni per laureati"));
        QCOMPARE(lista->selectedItems().isEmpty() ? -1
                                                  : lista->indexOfTopLevelItem(lista->selectedItems()[0]),
                 selezionata);
        // Enter only confirms the row that is already selected. Any other row is chosen by
        // emitting the double-click signal directly on its item.
        if (selezionata == scelta) {
            QTest::keyClick(f, Qt::Key_Return); // Enter presses OK
        } else {
            auto* riga = lista->topLevelItem(scelta);
            emit lista->itemDoubleClicked(riga, 0);
        }
        // The QPointer becomes null once the window has been deleted, so this waits for the window
        // to close itself after the choice.
        QTRY_VERIFY(f.isNull());
        QCOMPARE(letto("CodConcorso"), scelta == 0 ? QString("D") : QString("L"));
        QCOMPARE(letto("Argomento"), argomentoDopo);
        QCOMPARE(gNomeFileConcorso, scelta == 0 ? QString("tq_d.bin") : QString("tq_l.bin"));
        QCOMPARE(gDescrizioneConcorso,
                 QString("Comune di Zuziza - 534 posti - ") +
                     (scelta == 0 ? "Selezioni per diplomati" : "Selezioni per laureati"));
        // After a choice, a visible start screen must exist among the top-level windows.
        bool avvio = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            avvio = avvio || (qobject_cast<frmStart*>(w) && w->isVisible());
        QVERIFY(avvio);
    }

    // The keyboard alone on a first run: Space picks nothing, a letter picks its row, Home and the
    // arrows move, Enter chooses.
    void competitionByKeyboardOnAFirstRun() {
        QPointer<frmSelConcorso> f = new frmSelConcorso;
        f->show();
        auto* lista = figlio<QTreeWidget>(f, "lvLista");
        // Focus can be null when the window is not active, for example on an offscreen platform,
        // so either case is accepted.
        QVERIFY(lista->hasFocus() || QApplication::focusWidget() == nullptr);
        QCOMPARE(lista->indexOfTopLevelItem(lista->currentItem()), 0);
        // Space must not move the current row.
        QTest::keyClick(lista, Qt::Key_Space);
        QCOMPARE(lista->indexOfTopLevelItem(lista->currentItem()), 0);
        // Typing L jumps to the row of competition L.
        QTest::keyClick(lista, Qt::Key_L);
        QCOMPARE(lista->indexOfTopLevelItem(lista->currentItem()), 1);
        QTest::keyClick(lista, Qt::Key_Home);
        QCOMPARE(lista->indexOfTopLevelItem(lista->currentItem()), 0);
        // Down from row 0 goes to row 1, so Enter chooses L.
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
        QTRY_VERIFY(f.isNull());
        QCOMPARE(letto("CodConcorso"), QString("L"));
    }

    void competitionEsciWritesNothing() {
        QPointer<frmSelConcorso> f = new frmSelConcorso;
        f->show();
        // Escape closes the window without choosing, and the settings group is left without any
        // keys.
        QTest::keyClick(f, Qt::Key_Escape);
        QTRY_VERIFY(f.isNull());
        QVERIFY(chiaviScritte(m_impostazioni).isEmpty());
    }

    // --- start screen ---
    void firstRunDefaults() {
        auto f = schermata();
        // The topic list takes its accessible name from its label text.
        QCOMPARE(QAccessible::queryAccessibleInterface(figlio<QListWidget>(f, "lstArgomenti"))
                     ->text(QAccessible::Name),
                 QString("Selezionare l'argomento:"));
        QCOMPARE(f->windowTitle(), QString("tormiquestquiz - Comune di Zuziza - 534 posti"));
        auto* argomenti = figlio<QListWidget>(f, "lstArgomenti");
        // Four entries: the "all topics" entry followed by the three topics of the test bank.
        QCOMPARE(argomenti->count(), 4);
        QCOMPARE(argomenti->currentItem()->text(), QString("TUTTI GLI ARGOMENTI"));
        QCOMPARE(figlio<QComboBox>(f, "cbOrdine")->currentText(), QString("Casuale"));
        // The five orders, then the daily review and the plan toward the exam date.
        QCOMPARE(figlio<QComboBox>(f, "cbOrdine")->count(), 7);
        QCOMPARE(figlio<QComboBox>(f, "cbOrdine")->itemText(5), QString("Ripasso del giorno"));
        QCOMPARE(figlio<QComboBox>(f, "cbOrdine")->itemText(6), QString("Piano di oggi"));
        QCOMPARE(figlio<QComboBox>(f, "cbNumero")->currentText(), QString("Tutti"));
        QCOMPARE(figlio<QComboBox>(f, "cbTema")->currentText(), QString("Aspetto standard"));
        QCOMPARE(figlio<QLineEdit>(f, "txtNumeroIniziale")->text(), QString("1"));
        // The start-number field stays hidden while the default order, Casuale, is selected.
        QVERIFY(figlio<QLineEdit>(f, "txtNumeroIniziale")->isHidden());
        QVERIFY(!figlio<QCheckBox>(f, "ckDontMixAnswers")->isChecked());
        QVERIFY(figlio<QCheckBox>(f, "ckRecordBad")->isChecked());
        QVERIFY(!figlio<QCheckBox>(f, "ckAbilitaTempo")->isChecked());
        // The time panel is hidden until timing is switched on. The click at the end shows it.
        QVERIFY(figlio<QWidget>(f, "picBack")->isHidden());
        QCOMPARE(figlio<QLineEdit>(f, "txtMin")->text(), QString("50"));
        QCOMPARE(figlio<QLineEdit>(f, "txtOre")->text(), QString());
        QVERIFY(figlio<QCheckBox>(f, "ckLowerCase")->isHidden());
        figlio<QCheckBox>(f, "ckAbilitaTempo")->click();
        QVERIFY(!figlio<QWidget>(f, "picBack")->isHidden());
    }

    void settingsRoundTripThroughEsci() {
        auto f = schermata();
        figlio<QListWidget>(f, "lstArgomenti")->setCurrentRow(2);
        auto* ordine = figlio<QComboBox>(f, "cbOrdine");
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // screen's reaction to an order change, which here shows the start-number field.
        ordine->setCurrentIndex(3);
        emit ordine->activated(3);
        QVERIFY(!figlio<QLineEdit>(f, "txtNumeroIniziale")->isHidden());
        figlio<QComboBox>(f, "cbNumero")->setCurrentIndex(3);
        figlio<QComboBox>(f, "cbTema")->setCurrentIndex(2);
        // The blanks are there to show that the value is trimmed when it is saved, as "25".
        figlio<QLineEdit>(f, "txtNumeroIniziale")->setText(" 25 ");
        figlio<QCheckBox>(f, "ckDontMixAnswers")->setChecked(true);
        figlio<QCheckBox>(f, "ckRecordBad")->setChecked(false);
        // Esci writes every setting, including Area and LowerCase, which the test never touched.
        figlio<QPushButton>(f, "cmdEsci")->click();
        QTRY_VERIFY(f.isNull());
        QCOMPARE(chiaviScritte(m_impostazioni),
                 (QStringList{"Area", "Argomento", "DontMixAnswers", "IDIniziale", "LowerCase", "Numero",
                              "Ordine", "RecordErrors", "Tema"}));
        QCOMPARE(letto("Area"), QString("0"));
        QCOMPARE(letto("Argomento"), QString("2"));
        // Index 3 of the count combo is the "80" entry. The stored value is the entry's text, not
        // its index.
        QCOMPARE(letto("Numero"), QString("80"));
        // Index 2 of the theme combo is stored under the key "dark" and shown as "Colori scuri".
        QCOMPARE(letto("Tema"), QString("dark"));
        QCOMPARE(letto("Ordine"), QString("3"));
        QCOMPARE(letto("IDIniziale"), QString("25"));
        // Booleans are written as "True" and "False".
        QCOMPARE(letto("DontMixAnswers"), QString("True"));
        QCOMPARE(letto("RecordErrors"), QString("False"));
        QCOMPARE(letto("LowerCase"), QString("False"));
        // A second screen on the same settings file must restore each changed control.
        auto g = schermata();
        QCOMPARE(figlio<QListWidget>(g, "lstArgomenti")->currentRow(), 2);
        QCOMPARE(figlio<QComboBox>(g, "cbOrdine")->currentIndex(), 3);
        QCOMPARE(figlio<QComboBox>(g, "cbNumero")->currentText(), QString("80"));
        QCOMPARE(figlio<QComboBox>(g, "cbTema")->currentText(), QString("Colori scuri"));
        QCOMPARE(figlio<QLineEdit>(g, "txtNumeroIniziale")->text(), QString("25"));
        QVERIFY(figlio<QCheckBox>(g, "ckDontMixAnswers")->isChecked());
        QVERIFY(!figlio<QCheckBox>(g, "ckRecordBad")->isChecked());
    }

    void storedValues_data() {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<int>("argomenti");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("atteso");
        // A topic that is not a number falls back to row 0, the "all topics" entry.
        QTest::newRow("Argomento not a number") << "Argomento"
                                                << "abc" << 3 << "lstArgomenti"
                                                << "0";
        // Row 9 does not exist among the 4 rows, so the list falls back to row 0.
        QTest::newRow("Argomento beyond the list") << "Argomento"
                                                   << "9" << 3 << "lstArgomenti"
                                                   << "0";
        // With a single topic the list falls back to the "all topics" row, even though row 1
        // exists.
        QTest::newRow("Argomento with one topic") << "Argomento"
                                                  << "1" << 1 << "lstArgomenti"
                                                  << "0";
        QTest::newRow("Argomento") << "Argomento"
                                   << "3" << 3 << "lstArgomenti"
                                   << "3";
        // A count that is not among the combo entries falls back to "Tutti". Blanks around a
        // listed count are trimmed, as the next row shows.
        QTest::newRow("Numero not listed") << "Numero"
                                           << "45" << 3 << "cbNumero"
                                           << "Tutti";
        QTest::newRow("Numero with blanks") << "Numero"
                                            << " 80 " << 3 << "cbNumero"
                                            << "80";
        // The theme key must match exactly. "DARK" falls back to the standard look, while "bright"
        // selects "Colori chiari".
        QTest::newRow("Tema in other case") << "Tema"
                                            << "DARK" << 3 << "cbTema"
                                            << "Aspetto standard";
        QTest::newRow("Tema") << "Tema"
                              << "bright" << 3 << "cbTema"
                              << "Colori chiari";
        // An order that is out of range or not a number leaves the combo with no selection, index
        // -1.
        QTest::newRow("Ordine outside") << "Ordine"
                                        << "7" << 3 << "cbOrdine"
                                        << "-1";
        QTest::newRow("Ordine not a number") << "Ordine"
                                             << "DUE" << 3 << "cbOrdine"
                                             << "-1";
        // "2,6" is read with a decimal comma as 2.6 and rounded to index 3.
        QTest::newRow("Ordine rounded") << "Ordine"
                                        << "2,6" << 3 << "cbOrdine"
                                        << "3";
        // The start number is shown as it was stored, with no check.
        QTest::newRow("IDIniziale as it is") << "IDIniziale"
                                             << "abc" << 3 << "txtNumeroIniziale"
                                             << "abc";
        // Any value that is not read as false checks the box: here "abc" and "-1".
        QTest::newRow("DontMixAnswers no boolean") << "DontMixAnswers"
                                                   << "abc" << 3 << "ckDontMixAnswers"
                                                   << "true";
        QTest::newRow("DontMixAnswers number") << "DontMixAnswers"
                                               << "-1" << 3 << "ckDontMixAnswers"
                                               << "true";
        // "0" and "false" in any letter case both uncheck the box.
        QTest::newRow("RecordErrors zero") << "RecordErrors"
                                           << "0" << 3 << "ckRecordBad"
                                           << "false";
        QTest::newRow("RecordErrors any case") << "RecordErrors"
                                               << "fAlSe" << 3 << "ckRecordBad"
                                               << "false";
    }
    void storedValues() {
        QFETCH(QString, chiave);
        QFETCH(QString, valore);
        QFETCH(int, argomenti);
        QFETCH(QString, controllo);
        QFETCH(QString, atteso);
        scrivi(chiave, valore);
        auto f = schermata(argomenti);
        // The control under test is found by name. Its value is then read according to its widget
        // type.
        QWidget* w = f->findChild<QWidget*>(controllo);
        QString effettivo;
        // For Ordine the combo's index is compared, because the -1 case has no text. The other
        // combos are compared by their text.
        if (auto* l = qobject_cast<QListWidget*>(w))
            effettivo = QString::number(l->currentRow());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            effettivo = chiave == "Ordine" ? QString::number(c->currentIndex()) : c->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            effettivo = e->text();
        else if (auto* k = qobject_cast<QCheckBox*>(w))
            effettivo = k->isChecked() ? "true" : "false";
        // If no control has the given name, effettivo stays empty and the comparison fails.
        QCOMPARE(effettivo, atteso);
    }

    void oneTopicHidesTheList() {
        auto f = schermata(1);
        QVERIFY(figlio<QListWidget>(f, "lstArgomenti")->isHidden());
        QVERIFY(figlio<QWidget>(f, "lbArgomenti")->isHidden());
        // With one topic the list still holds two rows, "all topics" and the topic itself, but
        // both the list and its label are hidden.
        QCOMPARE(figlio<QListWidget>(f, "lstArgomenti")->count(), 2);
    }

    // The user is told once which bank cannot be read; the window works as before.
    void unreadableBankListsAllTopicsOnly() {
        // No bank file is written under this name, so reading the bank fails.
        gNomeFileConcorso = "manca.bin";
        QPointer<frmStart> f = frmStart::Mostra();
        // Only the "all topics" row remains, and it is selected as the window's settings are
        // restored.
        QTRY_COMPARE(figlio<QListWidget>(f, "lstArgomenti")->currentRow(), 0);
        QCOMPARE(figlio<QListWidget>(f, "lstArgomenti")->count(), 1);
        // The warning names the full path of the bank and the reason it cannot be read.
        QCOMPARE(m_ambiente->registro.Testi(),
                 QStringList{"Impossibile leggere la banca dati " + PercorsoProgramma("manca.bin") +
                             ": File o cartella inesistente."});
        QCOMPARE(m_ambiente->registro.messaggi[0].titolo, QString("Attenzione!"));
        delete f;
        // A second window in the same run reads the same missing bank without adding another
        // warning.
        f = frmStart::Mostra();
        QTRY_COMPARE(figlio<QListWidget>(f, "lstArgomenti")->currentRow(), 0);
        QCOMPARE(m_ambiente->registro.messaggi.size(), 1); // once in a run
        delete f;
    }

    // Qt's own texts are Italian: the buttons of a real question box read Sì and No.
    void qtTextsInItalian() {
        // Loads the translations, then shows a real message box instead of a recorded one. The
        // first lambda shows the box and the second inspects its buttons.
        ModAvvio::CaricaTraduzioni();
        QStringList pulsanti;
        m_ambiente->registro.BoxReali(
            [] {
                ModFinestre::MsgBox("Domanda?", "Attenzione!", ModFinestre::Icona::Avviso,
                                    ModFinestre::Pulsanti::SiNo, ModFinestre::Risposta::No);
            },
            [&](QMessageBox& box) {
                for (QAbstractButton* b : box.buttons())
                    pulsanti << b->text().remove('&');
            });
        // Sorted, because the order of the buttons in the box is not tested.
        pulsanti.sort();
        QCOMPARE(pulsanti, (QStringList{"No", QString::fromUtf8("Sì")}));
        // The standard file dialog texts are checked too, through a known translated string.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QString("Cerca in:"));
    }

    void hoursAndMinutes_data() {
        QTest::addColumn<bool>("tempo");
        QTest::addColumn<QString>("ore");
        QTest::addColumn<QString>("minuti");
        QTest::addColumn<int>("gore");
        QTest::addColumn<int>("gminuti");
        // Minutes over 60 carry into the hours: 130 minutes is 2 h 10 min, so 2 + 2 = 4 hours and
        // 10 minutes.
        QTest::newRow("carry") << true << "2"
                               << "130" << 4 << 10;
        // Empty hours count as 0, so 90 minutes becomes 1 hour 30.
        QTest::newRow("empty hours") << true << ""
                                     << "90" << 1 << 30;
        // 1,5 is read with a decimal comma as 1.5 and rounded half to even, giving 2 hours.
        QTest::newRow("decimal comma rounds to even") << true << "1,5"
                                                      << "0" << 2 << 0;
        // Negative values are neither rejected nor normalised.
        QTest::newRow("negative passes") << true << "-1"
                                         << "-5" << -1 << -5;
        // With timing off, the text in the fields is not read and both values are 0.
        QTest::newRow("time off ignores the fields") << false << "x"
                                                     << "y" << 0 << 0;
    }
    void hoursAndMinutes() {
        QFETCH(bool, tempo);
        QFETCH(QString, ore);
        QFETCH(QString, minuti);
        QFETCH(int, gore);
        QFETCH(int, gminuti);
        auto f = schermata();
        figlio<QCheckBox>(f, "ckAbilitaTempo")->setChecked(tempo);
        figlio<QLineEdit>(f, "txtOre")->setText(ore);
        figlio<QLineEdit>(f, "txtMin")->setText(minuti);
        // gOre and gMinuti are checked right after the click, so they are set before the window
        // goes away.
        figlio<QPushButton>(f, "cmdInizia")->click();
        QCOMPARE(gOre, gore);
        QCOMPARE(gMinuti, gminuti);
        // Valid times and the default settings raise no message box.
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        QTRY_VERIFY(f.isNull());
    }

    void hoursOrMinutesNotNumbers_data() {
        QTest::addColumn<QString>("ore");
        QTest::addColumn<QString>("minuti");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("hours") << "x"
                               << "10"
                               << "Ore non indicate correttamente!";
        QTest::newRow("minutes") << "1"
                                 << "dieci"
                                 << "Minuti non indicati correttamente!";
        // A value with two decimal separators is not a number and is rejected like any other text.
        QTest::newRow("two separators") << "1,5,0"
                                        << "10"
                                        << "Ore non indicate correttamente!";
    }
    void hoursOrMinutesNotNumbers() {
        QFETCH(QString, ore);
        QFETCH(QString, minuti);
        QFETCH(QString, messaggio);
        auto f = schermata();
        figlio<QCheckBox>(f, "ckAbilitaTempo")->setChecked(true);
        figlio<QLineEdit>(f, "txtOre")->setText(ore);
        figlio<QLineEdit>(f, "txtMin")->setText(minuti);
        figlio<QPushButton>(f, "cmdInizia")->click();
        QCOMPARE(m_ambiente->registro.Testi(), QStringList{messaggio});
        QCOMPARE(m_ambiente->registro.messaggi[0].titolo, QString("Attenzione!"));
        QCOMPARE(m_ambiente->registro.messaggi[0].icona, ModFinestre::Icona::Errore);
        // A rejected time starts no extraction dialog, leaves the field text as typed and keeps
        // the window open.
        QVERIFY(m_ambiente->registro.dialoghi.isEmpty()); // no test
        QCOMPARE(figlio<QLineEdit>(f, "txtOre")->text(), ore);
        QVERIFY(!f.isNull());
    }

    void reducedRandomnessAnsweredNo() {
        auto f = schermata();
        // Keeping the answers in order makes the start ask for confirmation, with No as the
        // default button.
        figlio<QCheckBox>(f, "ckDontMixAnswers")->setChecked(true);
        figlio<QPushButton>(f, "cmdInizia")->click();
        QCOMPARE(m_ambiente->registro.messaggi.size(), 1);
        QCOMPARE(
            m_ambiente->registro.messaggi[0].testo,
            QString::fromUtf8("Per via delle impostazioni selezionate, il livello di casualità del test sarà "
                              "ridotto.\r\n\r\nSi vuole iniziare il test con queste impostazioni?"));
        QCOMPARE(m_ambiente->registro.messaggi[0].pulsanti, ModFinestre::Pulsanti::SiNo);
        QCOMPARE(m_ambiente->registro.messaggi[0].predefinito, ModFinestre::Risposta::No);
        // No answer is queued in the environment, and the screen stays open without extracting
        // questions or writing the log file.
        QVERIFY(m_ambiente->registro.dialoghi.isEmpty());
        QVERIFY(!f.isNull() && f->isVisible());
        QVERIFY(!QFile::exists(PercorsoProgramma("tq_d.log")));
    }

    void startATest() {
        auto f = schermata();
        // Index 1 is "30", more than the six questions in the bank. gNumero keeps 30 while only
        // six questions are drawn.
        figlio<QComboBox>(f, "cbNumero")->setCurrentIndex(1); // "30": more than there are
        auto* ordine = figlio<QComboBox>(f, "cbOrdine");
        ordine->setCurrentIndex(3);
        // A start number that is not a number ends up as 1 in gIDIniziale.
        figlio<QLineEdit>(f, "txtNumeroIniziale")->setText("x");
        // Queues a Yes for a question box that the start may show, so the test goes on.
        m_ambiente->registro.risposte << ModFinestre::Risposta::Si;
        figlio<QPushButton>(f, "cmdInizia")->click();
        // The drawing runs through one modal dialog with its own caption and text.
        QCOMPARE(m_ambiente->registro.dialoghi.size(), 1);
        QCOMPARE(m_ambiente->registro.dialoghi[0].nome, QString("frmModal"));
        QCOMPARE(m_ambiente->registro.dialoghi[0].titolo, QString("Attendere prego."));
        QVERIFY(m_ambiente->registro.dialoghi[0].testi.contains("Estrazione quesiti in corso..."));
        QTRY_VERIFY(f.isNull());
        QCOMPARE(gNumero, 30);
        QCOMPARE(gIDIniziale, 1);
        QCOMPARE(gOrdine, 3);
        // -1 here means the test starts fresh, not from a resumed position.
        QCOMPARE(gPosizioneRipresa, -1);
        QCOMPARE(gQuesiti->Count(), 6);
        QCOMPARE(gTema->Chiave, QString("default"));
        frmMain* test = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w)) test = m;
        QVERIFY(test && test->isVisible());
        QCOMPARE(letto("Ordine"), QString("3")); // settings written when the start screen went
        // The log file is split on CRLF and must hold one line. Its tail includes the bank file
        // name, the order 3 and the number 30.
        const QStringList log =
            QString::fromLatin1(LeggiFile(PercorsoProgramma("tq_d.log"))).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].startsWith("DOM:") && log[0].endsWith("|0|tq_d.bin|3|30|False|True|0|0|1"));
    }

    void emptyDrawRestartsWithTheSameChoices() {
        auto f = schermata();
        auto* ordine = figlio<QComboBox>(f, "cbOrdine");
        // Order 4 draws only wrongly answered questions, and a fresh setup has none, so the draw
        // comes out empty.
        ordine->setCurrentIndex(4); // only wrong answers: none on a fresh file
        figlio<QComboBox>(f, "cbTema")->setCurrentIndex(1);
        figlio<QPushButton>(f, "cmdInizia")->click();
        QCOMPARE(m_ambiente->registro.Testi(), QStringList{"Nessun quesito trovato per i filtri impostati!"});
        QCOMPARE(m_ambiente->registro.messaggi[0].icona, ModFinestre::Icona::Avviso);
        // After the warning, the screen closes and a new start screen opens in its place.
        QTRY_VERIFY(f.isNull());
        frmStart* nuova = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmStart*>(w)) nuova = s;
        QVERIFY(nuova);
        // The new screen restores its choices after it is shown, hence the wait. It gets the order
        // and the theme that were chosen before the failed start.
        QTRY_COMPARE(figlio<QComboBox>(nuova, "cbOrdine")->currentIndex(), 4);
        QCOMPARE(figlio<QComboBox>(nuova, "cbTema")->currentIndex(), 1);
    }

    // --- modal runner ---
    void modalRunner_data() {
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("lancia");
        QTest::addColumn<QString>("titoloMostrato");
        QTest::addColumn<QString>("testoMostrato");
        // Empty caption and text make the runner show its default texts.
        QTest::newRow("defaults") << ""
                                  << "" << false << "Attendere prego."
                                  << "Elaborazione in corso...";
        QTest::newRow("own texts") << "Titolo"
                                   << "Testo" << false << "Titolo"
                                   << "Testo";
        // The exception thrown by the process does not reach the test. The dialog is still shown
        // and the process still counts one run.
        QTest::newRow("a process that throws") << ""
                                               << "" << true << "Attendere prego."
                                               << "Elaborazione in corso...";
    }
    void modalRunner() {
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        QFETCH(bool, lancia);
        QFETCH(QString, titoloMostrato);
        QFETCH(QString, testoMostrato);
        cProcessoProva p;
        p.titolo = titolo;
        p.testo = testo;
        p.lancia = lancia;
        // Runs the process once inside the recorded modal dialog.
        ModFunzioni::EseguiModale(&p);
        QCOMPARE(p.esecuzioni, 1);
        QCOMPARE(m_ambiente->registro.dialoghi.size(), 1);
        QCOMPARE(m_ambiente->registro.dialoghi[0].titolo, titoloMostrato);
        QVERIFY(m_ambiente->registro.dialoghi[0].testi.contains(testoMostrato));
        // While the process ran, the pointer read 11 and a wait cursor overrode the application
        // cursor. Both are gone afterwards.
        QCOMPARE(p.puntatori, (QList<qint16>{11, qint16(Qt::WaitCursor)})); // the hourglass while it ran
        QCOMPARE(cMousePointer::Pointer(), qint16(0));                      // and none after
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void mousePointerPutsBackTheLastOne() {
        {
            // An object that never sets a pointer leaves no override cursor when it goes out of
            // scope.
            cMousePointer nessuno; // released without a write: leaves the pointer alone
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            cMousePointer a;
            // SetWait makes Pointer() read 11, the value that the outer scope checks after the
            // inner object is gone.
            a.SetWait();
            {
                cMousePointer b;
                b.SetPointer(0);
                QCOMPARE(cMousePointer::Pointer(), qint16(0));
            }
            // Leaving b's scope puts back a's value, 11, not the default.
            QCOMPARE(cMousePointer::Pointer(), qint16(11));
        }
        // Leaving a's scope puts back 0 and removes the override cursor.
        QCOMPARE(cMousePointer::Pointer(), qint16(0));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

// Creates the application and runs every private slot as a test, with init before each test and
// cleanup after it. The data functions feed their rows to the test of the same name.
QTEST_MAIN(TestFinestreApp)
#include "tst_finestre_app.moc"
