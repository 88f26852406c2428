// The statistics window on its real controls and on the statistics file's bytes.
#include "aiuti.h"
#include "aiutiui.h"

#include "common/cartella.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"
#include "stats/frmstatistiche.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QtEndian>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Topics A (1, 2 and the annulled 3), B (4, 5), C (6); gazette numbers 201-206.
QByteArray bancaProva() {
    // The last text carries markup: the list shows it as the test window does, on one line.
    const QStringList testi = {"Zeta domanda", "alfa domanda", "Mu",
                               "Beta",         "Gamma",        "Delta <u>alacre</u>:<br><pre>1  2</pre>"};
    // The three topic lines are what give the topic box its three entries beside "TUTTI GLI
    // ARGOMENTI", which is why rowsOfAllTopics expects a count of 4.
    QStringList r{"AM:A", "AM:B", "AM:C"};
    for (int c = 1; c <= 6; ++c) {
        // Questions 1 to 3 go to topic 1, 4 and 5 to topic 2, and 6 to topic 3. For example, c = 5
        // fails c <= 3, passes c <= 5 and gets 2.
        const int argomento = c <= 3 ? 1 : c <= 5 ? 2 : 3;
        // Fields are gazette number 200 + c, topic, a third field that is 9 only for question 3
        // (the annulled one in the header comment) and a final 1. Each question also gets its text
        // from testi and one answer line.
        r << QStringLiteral("QI:%1,%2,%3,1").arg(200 + c).arg(argomento).arg(c == 3 ? 9 : 1)
          << "QD:" + testi[c - 1] << "R1:x";
    }
    // Banca turns the line list into the bank file's bytes, which init writes as tq_d.bin.
    return Banca(r);
}

// Writes one statistics record for question codice into tq_d.bin.rec next to the bank. campi must
// hold at least four values, in the order views, right answers, wrong answers, last-outcome flag.
void scriviRecord(qint32 codice, QList<qint32> campi) {
    cRecordBase rb;
    const QString p = PercorsoProgramma("tq_d.bin.rec");
    // Opening first lets later calls add to the file. Only when no file exists yet is a new one
    // created.
    if (!rb.OpenExisting(p)) rb.CreateNew(p);
    cRecordSpec r;
    r.nVisualizzate = campi[0];
    r.nEsatte = campi[1];
    r.nSbagliate = campi[2];
    r.bnUltimoEsito = campi[3];
    // Record 5 is never written here, so question 205 starts with no record; rowsOfAllTopics
    // checks that it shows 0 views.
    rb.WriteRecord(codice, r);
}

// Reads a record straight from the file's bytes rather than through cRecordBase. Records are 20
// bytes each and codice counts from 1. The reads take the little-endian ints at offsets 0, 8, 12
// and 16 and skip the one at 4. For codice 4 they read bytes 60, 68, 72 and 76. The list comes
// back in scriviRecord's field order, and the file must hold at least codice * 20 bytes.
QList<qint32> record(qint32 codice) {
    const QByteArray b = LeggiFile(PercorsoProgramma("tq_d.bin.rec"));
    QList<qint32> v;
    for (int i : {0, 2, 3, 4})
        v << qFromLittleEndian<qint32>(b.constData() + (codice - 1) * 20 + 4 * i);
    return v;
}
} // namespace

class TestFinestreStats : public QObject {
    Q_OBJECT

    std::unique_ptr<cCartellaProva> m_cartella;
    // Collects the dialogs, message boxes and file requests the window opens, and answers boxes
    // from the queue in risposte; with nothing queued the tests read the answer as No.
    std::unique_ptr<cRegistroFinestre> m_registro;
    // Rebuilt by each apri; cleanup destroys it before the registry.
    std::unique_ptr<frmStatistiche> m_finestra;
    // Points into m_finestra, so it is looked up again after every apri and must not be used once
    // the window is reset.
    QTreeView* m_lista = nullptr;

    // The topic globals must be set before the window is constructed, since
    // topicChosenOnTheStartScreen relies on them choosing the topic shown. The dialog count is
    // taken before show so the wait can require exactly one new "Analisi in corso..." dialog.
    // Every test therefore starts after that analysis has run.
    void apri(int argomento = 0, const QString& descrizione = "TUTTI GLI ARGOMENTI") {
        gIDArgomento = argomento;
        gDescrizioneArgomento = descrizione;
        m_finestra = std::make_unique<frmStatistiche>();
        m_lista = m_finestra->findChild<QTreeView*>("lvDomande");
        // dialoghi.size() is a qsizetype; it is cast to compare with the int counts used below.
        const int analisi = int(m_registro->dialoghi.size());
        m_finestra->show();
        // QTRY_COMPARE spins the event loop, because the analysis dialog may open only after show
        // returns.
        QTRY_COMPARE(m_registro->dialoghi.size(), analisi + 1);
        QCOMPARE(m_registro->dialoghi.last().testi, QStringList{"Analisi in corso..."});
    }

    // Reads the shown text of column c row by row in the view's current order, so after a sort it
    // gives the sorted order.
    QStringList colonna(int c) const {
        QStringList v;
        for (int i = 0; i < m_lista->model()->rowCount(); ++i)
            v << m_lista->model()->index(i, c).data().toString();
        return v;
    }

    // A real click in the middle of the header section, as the user makes it.
    void clic(int c) {
        // Positions are in the header viewport's coordinates. A section starting at 100 with size
        // 60 gets its click at x = 130, half the header's height down.
        QHeaderView* h = m_lista->header();
        const QPoint centro(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centro);
    }

private slots:
    // Globals are cleared and a fresh test folder is made before any file is written into it. The
    // registry is created before the window so it catches the first dialog.
    void init() {
        ModGlobal::Azzera();
        m_cartella = std::make_unique<cCartellaProva>();
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        gNomeFile = "tq_d.bin";
        m_registro = std::make_unique<cRegistroFinestre>();
        // Each record is views, right, wrong, flag. The flag is 2 for questions 1, 3 and 6, which
        // is what shows as "X" for 201 and 206.
        scriviRecord(1, {5, 1, 3, 2});
        scriviRecord(2, {2, 2, 0, 0});
        scriviRecord(3, {1, 0, 1, 2});
        scriviRecord(4, {9, 4, 5, 1});
        scriviRecord(6, {3, 1, 12, 2});
    }
    // Torn down in the reverse order of creation, so the window goes before the registry that
    // records its dialogs and before the folder holding its files; the globals are cleared last.
    void cleanup() {
        m_finestra.reset();
        m_registro.reset();
        m_cartella.reset();
        ModGlobal::Azzera();
    }

    void rowsOfAllTopics() {
        apri();
        QCOMPARE(m_finestra->windowTitle(), QString("Statistiche di tutti gli argomenti"));
        auto* argomenti = m_finestra->findChild<QComboBox*>("cbArgomenti");
        QCOMPARE(argomenti->count(), 4);
        QCOMPARE(argomenti->currentText(), QString("TUTTI GLI ARGOMENTI"));
        // Column 3 is views, 4 right answers, 5 wrong answers, and 6 the wrong-mark.
        QCOMPARE(m_lista->model()->headerData(3, Qt::Horizontal).toString(), QString("N.Vis"));
        // Six questions in the bank, and question 203 is left out.
        QCOMPARE(m_lista->model()->rowCount(), 5); // the annulled one is not listed
        QStringList celle;
        for (int c = 0; c < 7; ++c)
            celle << m_lista->model()->index(0, c).data().toString();
        // Numbers are right-aligned to width six. Row 0 is question 1's record {5, 1, 3, 2}: 5
        // views, 1 right, 3 wrong, and flag 2 shown as "X".
        QCOMPARE(celle, (QStringList{"   201", "A", "Zeta domanda", "     5", "     1", "     3", "X"}));
        QCOMPARE(colonna(0), (QStringList{"   201", "   202", "   204", "   205", "   206"}));
        QCOMPARE(colonna(6), (QStringList{"X", "", "", "", "X"}));
        // Row 3 is question 205, which init gave no record.
        QCOMPARE(colonna(3)[3], QString("     0")); // question 5 has no record yet
    }

    void sortingByColumns() {
        apri();
        clic(5); // N.Err: most first
        // Descending wrong counts are 12, 5, 3, 0, 0. The two zeros, 202 and 205, keep their
        // gazette order.
        QCOMPARE(colonna(0), (QStringList{"   206", "   204", "   201", "   202", "   205"}));
        clic(5); // then fewest first
        QCOMPARE(colonna(5), (QStringList{"     0", "     0", "     3", "     5", "    12"}));
        // The text sort ignores case, so "alfa" comes before "Beta". The markup text is compared
        // in its one-line form: underline as <<...>>, and the line break and preformatted spacing
        // collapsed to single spaces.
        clic(2); // Testo: A to Z
        QCOMPARE(colonna(2),
                 (QStringList{"alfa domanda", "Beta", "Delta <<alacre>>: 1 2", "Gamma", "Zeta domanda"}));
    }

    // The row the user chose stays chosen as the rows move; equal rows keep their order in both directions.
    void sortingKeepsTheChosenRowAndEqualRows() {
        apri();
        // In the starting gazette order, row 2 is question 204.
        const QRect riga = m_lista->visualRect(m_lista->model()->index(2, 0)); // question 204
        QTest::mouseClick(m_lista->viewport(), Qt::LeftButton, {}, riga.center());
        // Views descend 9, 5, 3, 2, 0, which puts 204 first.
        clic(3); // N.Vis, most first
        QCOMPARE(colonna(0), (QStringList{"   204", "   201", "   206", "   202", "   205"}));
        // The current index followed question 204 to row 0 instead of staying at row 2.
        QCOMPARE(m_lista->currentIndex().row(), 0);
        const QModelIndexList scelte = m_lista->selectionModel()->selectedRows();
        QCOMPARE(scelte.size(), 1);
        QCOMPARE(scelte[0].data().toString(), QString("   204"));
        clic(5);
        // The first click sorts descending and the second ascending. The ascending order is 0, 0,
        // 3, 5, 12, and the ties 202 and 205 are still in their gazette order.
        clic(5); // N.Err, fewest first: 202 and 205 have none
        QCOMPARE(colonna(0), (QStringList{"   202", "   205", "   201", "   204", "   206"}));
        QCOMPARE(m_lista->currentIndex().data().toString(), QString("   204"));
        // From 204 at row 3, Up reaches 201 at row 2. This shows the keyboard works from the moved
        // row, not from the row position chosen before sorting.
        QTest::keyClick(m_lista, Qt::Key_Up);
        QCOMPARE(m_lista->currentIndex().data().toString(), QString("   201"));
    }

    void resetWrongMarksKeepsTheSort() {
        apri();
        clic(3); // N.Vis, most first
        const QStringList ordine = colonna(0);
        QCOMPARE(ordine, (QStringList{"   204", "   201", "   206", "   202", "   205"}));
        // Queued before the click so the confirmation box is answered Yes.
        m_registro->risposte << ModFinestre::Risposta::Si;
        m_finestra->findChild<QPushButton*>("cmdAzzeraRispErrate")->click();
        QCOMPARE(m_registro->messaggi.last().testo, QString("Vuoi davvero azzerare l'elenco delle domande a "
                                                            "cui hai risposto in maniera errata di TUTTI GLI "
                                                            "ARGOMENTI?"));
        QCOMPARE(m_registro->messaggi.last().titolo, QString("Attenzione!"));
        QCOMPARE(m_registro->messaggi.last().predefinito, ModFinestre::Risposta::No);
        // QTRY because the list may refresh after the click returns. Every mark is cleared, yet
        // the row order from the N.Vis sort is kept.
        QTRY_COMPARE(colonna(6), (QStringList{"", "", "", "", ""}));
        QCOMPARE(colonna(0), ordine);
        // Only the flag changes, from 2 to 1; views, right and wrong answers stay.
        QCOMPARE(record(1), (QList<qint32>{5, 1, 3, 1}));
        QCOMPARE(record(3), (QList<qint32>{1, 0, 1, 1})); // annulled, reset with its topic
        // Already unmarked (1) and left as it was.
        QCOMPARE(record(4), (QList<qint32>{9, 4, 5, 1}));
        QCOMPARE(record(6), (QList<qint32>{3, 1, 12, 1}));
    }

    void topicChangeAndResetStatistics() {
        apri();
        auto* argomenti = m_finestra->findChild<QComboBox*>("cbArgomenti");
        argomenti->setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the test emits it. Entry 2 is topic B, after the all-topics entry and A.
        emit argomenti->activated(2);
        QTRY_COMPARE(m_finestra->windowTitle(), QString("Statistiche dell'argomento:  B"));
        QCOMPARE(colonna(0), (QStringList{"   204", "   205"}));
        // Nothing is queued in risposte, so the box gets No and record 4 must stay as written.
        m_finestra->findChild<QPushButton*>("cmdAzzera")->click(); // answered No
        QCOMPARE(m_registro->messaggi.last().testo,
                 QString("Vuoi davvero azzerare tutte le statistiche di B?"));
        QCOMPARE(record(4), (QList<qint32>{9, 4, 5, 1}));
        m_registro->risposte << ModFinestre::Risposta::Si;
        m_finestra->findChild<QPushButton*>("cmdAzzera")->click();
        // Both B rows now show 0 views.
        QTRY_COMPARE(colonna(3), (QStringList{"     0", "     0"}));
        QCOMPARE(record(4), (QList<qint32>{0, 0, 0, 0}));
        // Question 1 belongs to topic A, so resetting B leaves it alone.
        QCOMPARE(record(1), (QList<qint32>{5, 1, 3, 2}));
        // Six records of 20 bytes: the file already reached 120 bytes when record 6 was written,
        // and the reset neither grows nor shrinks it.
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.bin.rec")).size(), 6 * 20);
    }

    void topicChosenOnTheStartScreen() {
        // The description is lowercase "a", yet the box and title show "A", so both come from the
        // bank's topic names.
        apri(1, "a");
        QCOMPARE(m_finestra->findChild<QComboBox*>("cbArgomenti")->currentText(), QString("A"));
        QCOMPARE(m_finestra->windowTitle(), QString("Statistiche dell'argomento:  A"));
        QCOMPARE(colonna(0), (QStringList{"   201", "   202"}));
    }

    // A topic title with markup is shown as it is written, never rendered (a heading, a link, a picture).
    void markupInATitleIsPlainText() {
        QString mostrato;
        Qt::TextFormat formato = Qt::AutoText;
        // BoxReali runs the first function, which opens a real message box, and hands that box to
        // the second function while it is open.
        m_registro->BoxReali(
            [] {
                ModFinestre::MsgBox(
                    "Vuoi davvero azzerare tutte le statistiche di <h1>Titolo</h1><img src=x>?",
                    "Attenzione!", ModFinestre::Icona::Avviso, ModFinestre::Pulsanti::SiNo,
                    ModFinestre::Risposta::No);
            },
            [&](QMessageBox& box) {
                // qt_msgbox_label is the object name QMessageBox gives its text label.
                auto* testo = box.findChild<QLabel*>("qt_msgbox_label");
                mostrato = testo->text();
                formato = testo->textFormat();
                // Pressing No closes the box so BoxReali can return.
                box.button(QMessageBox::No)->click();
            });
        QCOMPARE(formato, Qt::PlainText);
        QCOMPARE(mostrato,
                 QString("Vuoi davvero azzerare tutte le statistiche di <h1>Titolo</h1><img src=x>?"));
    }

    // "Esporta CSV..." saves the rows of the topic shown, read back as a spreadsheet reads them.
    void exportCsvOfTheTopicShown() {
        apri(1, "a");
        auto* esporta = m_finestra->findChild<QPushButton*>("cmdEsportaCsv");
        QCOMPARE(esporta->text(), QString("Esporta CSV..."));
        // The export button must sit entirely below the close button, with its top at or under the
        // close button's bottom edge.
        QVERIFY(esporta->geometry().top() >=
                m_finestra->findChild<QPushButton*>("cmdChiudi")->geometry().bottom());
        // The registry answers the save-file request with this path.
        m_registro->file << PercorsoProgramma("statistiche.csv");
        QTest::mouseClick(esporta, Qt::LeftButton);
        QCOMPARE(m_registro->richiesteFile.size(), 1);
        // The suggested name is the bank's base name followed by "-statistiche.csv".
        QCOMPARE(m_registro->richiesteFile[0].nomeFile, QString("tq_d-statistiche.csv"));
        QVERIFY(m_registro->richiesteFile[0].salva);
        bool bom = false, ok = false;
        // LeggiCsv reports whether a byte-order mark was present and whether the whole file
        // parsed.
        const QList<QStringList> righe = LeggiCsv(LeggiFile(PercorsoProgramma("statistiche.csv")), &bom, &ok);
        QVERIFY(bom && ok);
        // Unlike the list, the CSV has no padding. The first column is the record code, and the
        // mark reads "sì" for flag 2 and "no" for question 2's flag 0.
        QCOMPARE(righe, (QList<QStringList>{{"Codice", "N. gazzetta", "Argomento", "Testo", "Visualizzazioni",
                                             "Esatte", "Errate", "Contrassegnata errata"},
                                            {"1", "201", "A", "Zeta domanda", "5", "1", "3", "sì"},
                                            {"2", "202", "A", "alfa domanda", "2", "2", "0", "no"}}));
        // A successful export shows no message box.
        QVERIFY(m_registro->messaggi.isEmpty());
    }

    void missingStatisticsFile() {
        QFile::remove(PercorsoProgramma("tq_d.bin.rec"));
        apri();
        // With no file, every question reads as zero and unmarked.
        QCOMPARE(colonna(4), QStringList(5, "     0"));
        QCOMPARE(colonna(6), QStringList(5, ""));
        // Two Yes answers are queued, one for each reset's confirmation.
        m_registro->risposte << ModFinestre::Risposta::Si << ModFinestre::Risposta::Si;
        m_finestra->findChild<QPushButton*>("cmdAzzera")->click();
        m_finestra->findChild<QPushButton*>("cmdAzzeraRispErrate")->click();
        QCOMPARE(m_registro->messaggi.size(), 2);
        // The count of 3 includes the analysis dialog that apri already waited for.
        QTRY_COMPARE(m_registro->dialoghi.size(), 3);
        // Neither reset creates the statistics file when it is missing.
        QVERIFY(!QFile::exists(PercorsoProgramma("tq_d.bin.rec"))); // never created here
    }
};

// QTEST_MAIN builds the application and runs each private slot, calling init before it and cleanup
// after it.
QTEST_MAIN(TestFinestreStats)
#include "tst_finestre_stats.moc"
