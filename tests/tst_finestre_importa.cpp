// The candidate's own competitions on the real windows: the competition window's new buttons, the
// import wizard driven by keys and clicks, and what each writes in the program folder.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmimporta.h"
#include "app/frmselconcorso.h"
#include "app/frmstart.h"
#include "common/cartella.h"
#include "common/frmmodal.h"
#include "common/orologio.h"
#include "state/concorsi.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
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

// A small Aiken bank: the third question has no key.
QByteArray aiken(bool corretta) {
    QByteArray b = "Quanti sono i consiglieri?\nA. Dieci\nB. Venti\nANSWER: B\n\n"
                   "Chi nomina la giunta?\nA. Il sindaco\nB. Il prefetto\nC. Il consiglio\nANSWER: A\n\n"
                   "Che cos'è il DUP?\nA. Un piano\nB. Un bilancio\nC. Il documento unico di programmazione\n";
    if (corretta) b = b.mid(b.indexOf("Chi nomina")) + "ANSWER: C\n";
    return b;
}

QStringList esegui(const QStringList& argomenti) {
    QProcess p;
    p.start(Programma("tqbanca"), argomenti);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts) +
           QStringList{QStringLiteral("exit %1").arg(p.exitCode())};
}

void clic(QWidget* w, const char* nome) {
    auto* b = figlio<QAbstractButton>(w, nome);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), nome);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Opens a cell of a table with F2, types over it, then Enter.
void scriviCella(QTableWidget* t, int riga, int colonna, const QString& testo) {
    t->setCurrentCell(riga, colonna);
    QTest::keyClick(t, Qt::Key_F2);
    QLineEdit* editore = nullptr;
    for (auto* e : t->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editore = e;
    QVERIFY(editore);
    QTest::keyClick(editore, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editore, testo);
    QPointer<QLineEdit> aperto = editore;
    QTest::keyClick(editore, Qt::Key_Return);
    QTRY_VERIFY(aperto.isNull() || !aperto->isVisible()); // the view commits a moment later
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
        QCOMPARE(figlio<QLabel>(schermataAperta(), "lbComune")->toolTip(),
                 QString("Comune di Pippo - 40 posti istruttori"));
        QCOMPARE(figlio<QLabel>(schermataAperta(), "lbSottotitolo")->text(), QString("Banca importata - codice X"));
    }

    // A published bank (Aiken) from a file to training on it: the wizard driven by clicks and keys,
    // a key mended by hand, a topic renamed; the start screen of the new competition; a draw from it
    // by the bank tool. Then a corrected version of the same bank: statistics follow each question.
    void importThenImportANewerVersion() {
        QTemporaryDir fuori;
        const QString fonte = fuori.filePath("pippo.txt");
        QVERIFY(ScriviFile(fonte, aiken(false)));
        auto& reg = m_ambiente->registro;
        reg.file = {fonte};
        QString fatto;
        reg.suDialogo = [&](QDialog& d) {
            auto* w = qobject_cast<frmImporta*>(&d);
            if (!w) return;
            QCOMPARE(w->windowTitle(), QString("Importa una banca"));
            QVERIFY(w->width() <= 1024 && w->height() <= 740);
            // Origin: an address that is not one, then the file through the dialog.
            QTest::keyClicks(figlio<QLineEdit>(w, "txtIndirizzo"), "ftp://esempio.it/banca.pdf");
            QVERIFY(figlio<QRadioButton>(w, "optIndirizzo")->isChecked());
            clic(w, "cmdAvanti");
            QCOMPARE(reg.Testi().last(), QString("L'indirizzo deve cominciare con https:// oppure http://."));
            const QString vuoto = fuori.filePath("vuoto.txt");
            QVERIFY(ScriviFile(vuoto, ""));
            QTest::keyClicks(figlio<QLineEdit>(w, "txtFile"), vuoto);
            clic(w, "cmdAvanti");
            QCOMPARE(reg.Testi().last(),
                     "La banca " + vuoto + " non può essere letta: il file " + vuoto + " è vuoto.");
            QCOMPARE(w->currentId(), int(frmImporta::PagOrigine));
            clic(w, "cmdSfoglia");
            QCOMPARE(reg.richiesteFile.last().titolo, QString("Banca da importare"));
            QVERIFY(figlio<QRadioButton>(w, "optFile")->isChecked());
            QCOMPARE(figlio<QLineEdit>(w, "txtFile")->text(), fonte);
            clic(w, "cmdAvanti");
            // Reading: what was recognised.
            QCOMPARE(w->currentId(), int(frmImporta::PagLettura));
            QCOMPARE(figlio<QComboBox>(w, "cbFormato")->currentText(), QString("Aiken"));
            QCOMPARE(figlio<QLabel>(w, "lbRiepilogo")->text(),
                     QString("Letti: 3 quesiti in 1 argomento; 2 senza problemi, 1 con problemi."));
            clic(w, "cmdAvanti");
            // Preview: every question, the one without a key mended by hand.
            QCOMPARE(w->currentId(), int(frmImporta::PagAnteprima));
            auto* t = figlio<QTableWidget>(w, "tblQuesiti");
            QCOMPARE(t->rowCount(), 3);
            QCOMPARE(t->item(1, 2)->text(), QString("Chi nomina la giunta?"));
            QCOMPARE(t->item(1, 3)->text(), QString("A) Il sindaco  B) Il prefetto  C) Il consiglio"));
            QCOMPARE(t->item(1, 4)->text(), QString("A"));
            QCOMPARE(t->item(2, 5)->text(), QString("nessuna risposta esatta (riga 12)"));
            auto* conteggio = figlio<QLabel>(w, "lbConteggio");
            QCOMPARE(conteggio->text(), QString("Da importare: 2 quesiti. Esclusi per problemi: 1."));
            clic(w, "ckSoloProblemi");
            QVERIFY(t->isRowHidden(0) && !t->isRowHidden(2));
            scriviCella(t, 2, 4, "e");
            QCOMPARE(reg.Testi().last(), QString("Il quesito 3 ha le risposte da A a C: indicare una di queste lettere."));
            QCOMPARE(t->item(2, 4)->text(), QString());
            scriviCella(t, 2, 4, "c");
            QCOMPARE(t->item(2, 5)->text(), QString());
            QCOMPARE(conteggio->text(), QString("Da importare: 3 quesiti. Esclusi per problemi: 0."));
            clic(w, "cmdAvanti");
            // Competition: a code of the edition refused; the topic renamed.
            QCOMPARE(w->currentId(), int(frmImporta::PagConcorso));
            QVERIFY(!figlio<QRadioButton>(w, "optAggiorna")->isEnabled());
            QTest::keyClicks(figlio<QLineEdit>(w, "txtDescrizione"), "Comune di Pippo - 40 posti istruttori");
            QTest::keyClicks(figlio<QLineEdit>(w, "txtCodice"), "d/");
            QCOMPARE(figlio<QLineEdit>(w, "txtCodice")->text(), QString("d")); // the field takes no separator
            QCOMPARE(figlio<QAbstractButton>(w, "cmdScrivi")->text(), QString("Importa"));
            clic(w, "cmdScrivi");
            QCOMPARE(reg.Testi().last(),
                     QString("Il concorso non può essere creato: i codici D e L sono dei concorsi del programma."));
            auto* codice = figlio<QLineEdit>(w, "txtCodice");
            QTest::keyClick(codice, Qt::Key_Backspace);
            QTest::keyClicks(codice, "x");
            auto* argomenti = figlio<QTableWidget>(w, "tblArgomenti");
            QCOMPARE(argomenti->rowCount(), 1);
            QCOMPARE(argomenti->item(0, 0)->text(), QString("pippo"));
            scriviCella(argomenti, 0, 1, "Ordinamento degli enti locali");
            clic(w, "cmdScrivi");
            QCOMPARE(w->currentId(), int(frmImporta::PagFine));
            fatto = figlio<QLabel>(w, "lbFatto")->text();
            clic(w, "cmdFine");
        };
        auto f = finestra();
        clic(f, "cmdImporta");
        QCOMPARE(fatto, QString("Il concorso X (Comune di Pippo - 40 posti istruttori) è stato creato: 3 quesiti in 1 "
                                "argomento.\n\nPremere \"Fine\" per aprire il concorso."));
        // Straight to its start screen; listed for the next run.
        QTRY_VERIFY(f.isNull());
        QCOMPARE(ModImpostazioni::Leggi("CodConcorso"), QString("X"));
        frmStart* s = schermataAperta();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QString("tormiquestquiz - Comune di Pippo - 40 posti istruttori"));
        auto* lista = figlio<QListWidget>(s, "lstArgomenti");
        QCOMPARE(lista->count(), 2);
        QCOMPARE(lista->item(1)->text(), QString("Ordinamento degli enti locali"));
        QCOMPARE(LeggiFile(PercorsoProgramma("concorsi.ini")),
                 QByteArray("; I concorsi propri di tormiquestquiz: [codice] e descrizione.\n\n[X]\n"
                            "descrizione=Comune di Pippo - 40 posti istruttori\n"));
        const QString dir = CartellaProgramma();
        QCOMPARE(esegui({"verifica", PercorsoProgramma("tq_x.bin")}).last(), QString("exit 0"));
        const QStringList estratti = esegui({"estrai", "--cartella", dir, "--banca", "tq_x.bin", "--ordine", "3",
                                             "--risposte-in-ordine"});
        QCOMPARE(estratti.size(), 4);
        QCOMPARE(estratti[0].section('\t', 2, 2) + estratti[1].section('\t', 2, 2) +
                     estratti[2].section('\t', 2, 2),
                 QString("BAC"));
        QCOMPARE(estratti[2].section('\t', 4), QString("Il documento unico di programmazione"));
        QCOMPARE(esegui({"stampa", "--cartella", dir, "--banca", "tq_x.bin", fuori.filePath("x.pdf")}).last(),
                 QString("exit 0"));
        delete s;

        // The commission corrects its bank: the first question goes, the third gets its key. The
        // statistics of "Chi nomina la giunta?" (question 2) follow it to its new place.
        QFile rec(PercorsoProgramma("tq_x.bin.rec"));
        QVERIFY(rec.open(QIODevice::ReadWrite) && rec.size() == 60);
        QVERIFY(rec.seek(20) && rec.write(QByteArray::fromHex("0700000000000000050000000200000001000000")) == 20);
        rec.close();
        QVERIFY(ScriviFile(fonte, aiken(true)));
        ModConcorsi::Carica();
        reg.file = {fonte};
        reg.suDialogo = [&](QDialog& d) {
            auto* w = qobject_cast<frmImporta*>(&d);
            if (!w) return;
            clic(w, "cmdSfoglia");
            clic(w, "cmdAvanti");
            clic(w, "cmdAvanti");
            clic(w, "cmdAvanti");
            auto* aggiorna = figlio<QRadioButton>(w, "optAggiorna");
            QVERIFY(aggiorna->isEnabled());
            clic(w, "optAggiorna");
            QCOMPARE(figlio<QComboBox>(w, "cbConcorso")->currentText(),
                     QString("X - Comune di Pippo - 40 posti istruttori"));
            scriviCella(figlio<QTableWidget>(w, "tblArgomenti"), 0, 1, "Ordinamento degli enti locali");
            clic(w, "cmdScrivi");
            fatto = figlio<QLabel>(w, "lbFatto")->text();
            QTest::keyClick(w, Qt::Key_Escape); // cancel on the last page: the bank is in, nothing opens
        };
        f = finestra();
        clic(f, "cmdImporta");
        QCOMPARE(fatto, QString("La banca del concorso X (Comune di Pippo - 40 posti istruttori) è stata aggiornata: 2 "
                                "quesiti in 1 argomento. Statistiche e storia seguono ogni quesito: 2 conservati, 0 "
                                "nuovi, 1 eliminati.\n\nPremere \"Fine\" per aprire il concorso."));
        QVERIFY(!f.isNull());
        QCOMPARE(righe(figlio<QTreeWidget>(f, "lvLista")).size(), 3);
        const QStringList statistiche = esegui({"statistiche", "--cartella", dir, "--banca", "tq_x.bin"});
        QCOMPARE(statistiche, QStringList({"1\t7\t0\t5\t2\t1", "2\t0\t0\t0\t0\t0", "exit 0"}));
        QCOMPARE(ModConcorsi::Leggi().size(), size_t(1));
    }

    // An address: the bank is downloaded (here from a server in the test), then read as a file of
    // that name; cancelling the wizard adds nothing.
    void importFromAnAddress() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray corpo = aiken(false);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, corpo] {
                if (!s->readAll().contains("\r\n\r\n")) return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                         QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
                s->disconnectFromHost();
            });
        });
        auto& reg = m_ambiente->registro;
        QString riepilogo;
        reg.suDialogo = [&](QDialog& d) {
            auto* w = qobject_cast<frmImporta*>(&d);
            if (!w) return;
            QTest::keyClicks(figlio<QLineEdit>(w, "txtIndirizzo"),
                             QString("http://127.0.0.1:%1/bandi/banca%20comune.txt").arg(server.serverPort()));
            QTest::keyClick(figlio<QLineEdit>(w, "txtIndirizzo"), Qt::Key_Return); // Enter is Avanti
            QCOMPARE(w->currentId(), int(frmImporta::PagLettura));
            riepilogo = figlio<QLabel>(w, "lbRiepilogo")->text();
            clic(w, "cmdAvanti");
            QCOMPARE(figlio<QTableWidget>(w, "tblQuesiti")->item(0, 1)->text(), QString("banca_comune"));
            clic(w, "cmdAnnulla");
        };
        auto f = finestra();
        clic(f, "cmdImporta");
        QVERIFY2(reg.Testi().isEmpty(), qPrintable(reg.Testi().join('\n')));
        QCOMPARE(riepilogo, QString("Letti: 3 quesiti in 1 argomento; 2 senza problemi, 1 con problemi."));
        QCOMPARE(figlio<QTreeWidget>(f, "lvLista")->topLevelItemCount(), 2);
        QVERIFY(!QFile::exists(PercorsoProgramma("concorsi.ini")));
    }

    // A long read shows its progress and "Annulla", which stops it at its next step; a process that
    // cannot stop keeps the runner as it was.
    void cancelALongRead() {
        struct cLunga : IModalProcess {
            bool annullabile = true, annullato = false;
            int passi = 0, barra = -1;
            QString annulla;
            bool AbortAllowed() const override { return annullabile; }
            QString WindowText() const override { return "Lettura della banca in corso..."; }
            void Abort() override { annullato = true; }
            void Execute() override {
                for (; passi < 1000 && !annullato; ++passi) {
                    if (passi == 500)
                        QTimer::singleShot(0, [this] {
                            auto* m = qobject_cast<frmModal*>(QApplication::activeModalWidget());
                            auto* b = m ? figlio<QPushButton>(m, "cmdAnnulla") : nullptr;
                            if (!b || !b->isVisible()) return;
                            annulla = b->text();
                            barra = figlio<QProgressBar>(m, "prgAvanzamento")->value();
                            QTest::mouseClick(b, Qt::LeftButton);
                        });
                    ModFunzioni::AvanzamentoModale(passi, 1000);
                }
            }
        } lunga;
        ModFunzioni::EseguiModale(&lunga);
        QVERIFY(lunga.annullato);
        QVERIFY2(lunga.passi > 500 && lunga.passi < 1000, qPrintable(QString::number(lunga.passi)));
        QCOMPARE(lunga.annulla, QString("Annulla"));
        QVERIFY(lunga.barra >= 0 && lunga.barra <= 500);
        QVERIFY(!QApplication::activeModalWidget());

        lunga = cLunga();
        lunga.annullabile = false;
        ModFunzioni::EseguiModale(&lunga);
        QCOMPARE(lunga.passi, 1000);
        QVERIFY(lunga.annulla.isEmpty());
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
