// The candidate's own competitions on the real windows: the competition window's new buttons, the
// import wizard driven by keys and clicks, and what each writes in the program folder.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmselconcorso.h"
#include "app/frmstart.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "state/concorsi.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
template <typename T> T* figlio(QObject* w, const char* nome) {
    T* c = w->findChild<T*>(QLatin1String(nome));
    if (!c) qWarning("no control %s", nome);
    return c;
}

QStringList righe(QTreeWidget* lista) {
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(0) + QLatin1Char('|') + lista->topLevelItem(i)->text(1);
    return r;
}

frmStart* schermataAperta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<frmStart*>(w); s && s->isVisible()) return s;
    return nullptr;
}
} // namespace

class TestFinestreImporta : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

    QPointer<frmSelConcorso> finestra() {
        QPointer<frmSelConcorso> f = new frmSelConcorso;
        f->show();
        return f;
    }

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(5);
        gConcorsi.clear();
        AggiungiConcorso("D", "Selezioni per diplomati", "tq_d.bin");
        AggiungiConcorso("L", "Selezioni per laureati", "tq_l.bin");
    }
    void cleanup() {
        cOrologio::Ripristina();
        m_ambiente.reset();
    }

    // The own competitions after D and L, a damaged entry left out with its message; the new
    // buttons beside the specified ones, which keep their places; rename and remove only for an own one.
    void windowListsOwnCompetitions() {
        ScriviFile(PercorsoProgramma("concorsi.ini"),
                   "[X]\ndescrizione=Comune di Pippo - 40 posti istruttori\n[../x]\ndescrizione=rotto\n");
        ModConcorsi::Carica();
        QCOMPARE(m_ambiente->registro.Testi(),
                 QStringList{"Alcune voci di " + PercorsoProgramma("concorsi.ini") +
                             " sono danneggiate:\r\nriga 3 [../x]: il codice può contenere solo lettere senza "
                             "accento e cifre; il concorso è ignorato."});
        auto f = finestra();
        auto* lista = figlio<QTreeWidget>(f, "lvLista");
        QCOMPARE(righe(lista), QStringList({" D|Selezioni per diplomati", " L|Selezioni per laureati",
                                            " X|Comune di Pippo - 40 posti istruttori"}));
        auto* ok = figlio<QPushButton>(f, "cmdOK");
        auto* esci = figlio<QPushButton>(f, "cmdAnnulla");
        QCOMPARE(ok->geometry(), QRect(ModFinestre::Px(5220), ModFinestre::Px(3480), ModFinestre::Px(1620),
                                       ModFinestre::Px(405)));
        QCOMPARE(esci->x(), ModFinestre::Px(7005));
        QCOMPARE(f->size(), QSize(ModFinestre::Px(8745), ModFinestre::Px(4005)));
        auto* importa = figlio<QPushButton>(f, "cmdImporta");
        auto* rinomina = figlio<QPushButton>(f, "cmdRinomina");
        auto* rimuovi = figlio<QPushButton>(f, "cmdRimuovi");
        QCOMPARE(importa->text(), QString("Importa una banca..."));
        QCOMPARE(rinomina->text(), QString("Rinomina..."));
        QCOMPARE(rimuovi->text(), QString("Rimuovi"));
        for (QPushButton* b : {importa, rinomina, rimuovi}) {
            QVERIFY(!b->geometry().intersects(ok->geometry()));
            QVERIFY(f->rect().contains(b->geometry()));
        }
        QVERIFY(importa->isEnabled() && !rinomina->isEnabled() && !rimuovi->isEnabled());
        QTest::keyClick(lista, Qt::Key_X);
        QVERIFY(rinomina->isEnabled() && rimuovi->isEnabled());
        QTest::keyClick(lista, Qt::Key_Up);
        QVERIFY(!rinomina->isEnabled());

        // Choosing it: its description is the title, its bank is named from its code.
        QTest::keyClick(lista, Qt::Key_X);
        QTest::keyClick(f, Qt::Key_Return);
        QTRY_VERIFY(f.isNull());
        QCOMPARE(ModImpostazioni::Leggi("CodConcorso"), QString("X"));
        QCOMPARE(gNomeFileConcorso, QString("tq_x.bin"));
        QCOMPARE(gDescrizioneConcorso, QString("Comune di Pippo - 40 posti istruttori"));
        QVERIFY(schermataAperta());
        QCOMPARE(schermataAperta()->windowTitle(), QString("tormiquestquiz - Comune di Pippo - 40 posti istruttori"));
    }

    // Rename through its dialog; remove after the question, the files kept under a new name.
    void renameThenRemove() {
        QString errore;
        QVERIFY(ModConcorsi::Aggiungi("X", "Vecchio nome", errore));
        ScriviFile(PercorsoProgramma("tq_x.bin"), "banca");
        ScriviFile(PercorsoProgramma("tq_x.bin.rec"), "statistiche");
        ScriviFile(PercorsoProgramma("tq_x.storia.db"), "storia");
        auto f = finestra();
        auto* lista = figlio<QTreeWidget>(f, "lvLista");
        QTest::keyClick(lista, Qt::Key_X);

        m_ambiente->registro.suDialogo = [](QDialog& d) {
            if (d.objectName() != "frmRinomina") return;
            auto* testo = figlio<QLineEdit>(&d, "txtDescrizione");
            QCOMPARE(testo->text(), QString("Vecchio nome"));
            QTest::keyClick(testo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(testo, "   "); // a blank name is refused and the dialog stays
            QTest::mouseClick(figlio<QPushButton>(&d, "cmdOK"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QTest::keyClick(testo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(testo, "Nuovo nome - 3 posti");
            QTest::keyClick(testo, Qt::Key_Return);
        };
        QTest::mouseClick(figlio<QPushButton>(f, "cmdRinomina"), Qt::LeftButton);
        QCOMPARE(m_ambiente->registro.dialoghi.size(), 1);
        QCOMPARE(m_ambiente->registro.dialoghi[0].titolo, QString("Rinomina il concorso"));
        QCOMPARE(m_ambiente->registro.Testi(),
                 QStringList{"Il concorso non è stato rinominato: manca la descrizione."});
        QCOMPARE(righe(lista).last(), QString(" X|Nuovo nome - 3 posti"));
        QVERIFY(LeggiFile(PercorsoProgramma("concorsi.ini")).contains("[X]\ndescrizione=Nuovo nome - 3 posti\n"));

        // No: nothing moves. Yes: the files are renamed and the row goes.
        m_ambiente->registro.messaggi.clear();
        m_ambiente->registro.risposte = {ModFinestre::Risposta::No};
        QTest::mouseClick(figlio<QPushButton>(f, "cmdRimuovi"), Qt::LeftButton);
        QCOMPARE(m_ambiente->registro.messaggi.size(), 1);
        const auto& domanda = m_ambiente->registro.messaggi[0];
        QCOMPARE(domanda.testo, QString("Rimuovere il concorso X (Nuovo nome - 3 posti)?\r\n\r\nLa banca, le "
                                        "statistiche e la storia restano nella cartella del programma, rinominate "
                                        "come rimosse."));
        QCOMPARE(domanda.titolo, QString("Attenzione!"));
        QVERIFY(domanda.pulsanti == ModFinestre::Pulsanti::SiNo && domanda.predefinito == ModFinestre::Risposta::No);
        QVERIFY(QFile::exists(PercorsoProgramma("tq_x.bin")));
        QCOMPARE(lista->topLevelItemCount(), 3);

        cOrologio::Imposta(QDateTime(QDate(2026, 12, 13), QTime(20, 1, 2)));
        m_ambiente->registro.risposte = {ModFinestre::Risposta::Si};
        QTest::mouseClick(figlio<QPushButton>(f, "cmdRimuovi"), Qt::LeftButton);
        QCOMPARE(m_ambiente->registro.messaggi.size(), 3);
        QCOMPARE(m_ambiente->registro.messaggi[2].testo,
                 "Il concorso X (Nuovo nome - 3 posti) è stato rimosso.\r\nI suoi file restano in " +
                     CartellaProgramma() +
                     ":\r\ntq_x.rimosso-20261213-200102.bin\r\ntq_x.rimosso-20261213-200102.bin.rec\r\n"
                     "tq_x.rimosso-20261213-200102.storia.db");
        QCOMPARE(righe(lista), QStringList({" D|Selezioni per diplomati", " L|Selezioni per laureati"}));
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_x.rimosso-20261213-200102.bin.rec")), QByteArray("statistiche"));
        QVERIFY(!QFile::exists(PercorsoProgramma("tq_x.bin")));
        QVERIFY(!LeggiFile(PercorsoProgramma("concorsi.ini")).contains("[X]"));
        QVERIFY(!figlio<QPushButton>(f, "cmdRimuovi")->isEnabled());
    }
};

QTEST_MAIN(TestFinestreImporta)
#include "tst_finestre_importa.moc"
