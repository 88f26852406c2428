/*
 * The first window: it lists every competition of gConcorsi, picks the one remembered under
 * "CodConcorso", and on OK or a double click writes the choice to the settings and to the globals
 * the start screen reads, closes itself and opens that screen. The candidate's own competitions
 * can also be imported through the wizard, renamed or removed; after each of these Riempi rebuilds
 * the list and AggiornaPulsanti enables Rinomina and Rimuovi only for an own one. Rows are built
 * in the order of gConcorsi, and Selezionato maps a row back to its competition by that position.
 * Leaving without a choice quits the application.
 */
#include "frmselconcorso.h"

#include "app/frmimporta.h"
#include "app/frmstart.h"
#include "common/cartella.h"
#include "common/finestre.h"
#include "common/orologio.h"
#include "common/testo.h"
#include "state/concorsi.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

using ModFinestre::Px;
using namespace ModGlobal;

namespace {
// The competition list: a letter picks the row whose code starts with it. The codes are written
// after a blank, which the toolkit's type-ahead would match instead (Space picked " L").
class cListaConcorsi : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // A single letter or digit, with neither Ctrl nor Alt, jumps to the first row whose code,
    // blanks trimmed, starts with it, case ignored: "l" picks " L3" before " L7" however often it
    // is pressed. All other keys, such as the arrows and Enter, go to the tree's own handling.
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text().trimmed();
        // Space is swallowed before anything else, so neither the type-ahead nor the tree's own
        // handling ever sees it.
        if (e->key() == Qt::Key_Space) return;
        if (t.size() == 1 && t[0].isLetterOrNumber() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (int i = 0; i < topLevelItemCount(); ++i)
                if (topLevelItem(i)->text(0).trimmed().startsWith(t, Qt::CaseInsensitive)) {
                    setCurrentItem(topLevelItem(i));
                    return;
                }
            // A letter or digit that matches no code is still consumed, so the toolkit's
            // type-ahead never runs on it.
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }
};
} // namespace

// WA_DeleteOnClose: the dialog deletes itself once closed, which Scegli relies on when it closes
// and opens the start screen.
frmSelConcorso::frmSelConcorso(QWidget* genitore) : QDialog(genitore) {
    setObjectName(QStringLiteral("frmSelConcorso"));
    ModFinestre::PreparaCaratteri();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Selezione del concorso"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Px(8745), Px(4005));

    fraDialog = new QGroupBox(this);
    fraDialog->setObjectName(QStringLiteral("fraDialog"));
    fraDialog->setGeometry(Px(120), Px(60), Px(8505), Px(3300));
    // Declared as a plain QTreeWidget but built as cListaConcorsi, for its key handling.
    lvLista = new cListaConcorsi(fraDialog);
    lvLista->setObjectName(QStringLiteral("lvLista"));
    lvLista->setRootIsDecorated(false);
    lvLista->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    lvLista->setColumnWidth(0, Px(1200));
    lvLista->setAccessibleName(QStringLiteral("Concorsi"));
    auto* disposizione = new QVBoxLayout(fraDialog);
    disposizione->addWidget(lvLista);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Px(5220), Px(3480), Px(1620), Px(405));
    // Enter triggers OK; the other buttons turn autoDefault off below so that it stays there.
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("Esci"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setGeometry(Px(7005), Px(3480), Px(1620), Px(405));
    cmdAnnulla->setAutoDefault(false);

    // The candidate's own competitions: beside OK and Esci, on the free left of the same row.
    cmdImporta = new QPushButton(QStringLiteral("Importa una banca..."), this);
    cmdImporta->setObjectName(QStringLiteral("cmdImporta"));
    cmdImporta->setGeometry(Px(120), Px(3480), Px(2040), Px(405));
    cmdRinomina = new QPushButton(QStringLiteral("Rinomina..."), this);
    cmdRinomina->setObjectName(QStringLiteral("cmdRinomina"));
    cmdRinomina->setGeometry(Px(2250), Px(3480), Px(1380), Px(405));
    cmdRimuovi = new QPushButton(QStringLiteral("Rimuovi"), this);
    cmdRimuovi->setObjectName(QStringLiteral("cmdRimuovi"));
    cmdRimuovi->setGeometry(Px(3720), Px(3480), Px(1260), Px(405));
    for (QPushButton* b : {cmdImporta, cmdRinomina, cmdRimuovi}) {
        b->setAutoDefault(false); // Enter stays with OK
        ModFinestre::AdattaTesto(b);
    }

    // Load: every step goes on past a failing one.
    m_codiceRicordato = ModImpostazioni::Leggi(QStringLiteral("CodConcorso"));
    // Filled before currentItemChanged is connected, so filling never calls AggiornaPulsanti; it
    // is called once, explicitly, below.
    Riempi(m_codiceRicordato);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // OK acts only when the current row is also selected; a current row the user has
        // deselected does nothing.
        if (auto* riga = lvLista->currentItem(); riga && riga->isSelected()) Scegli(riga->text(0));
    });
    connect(lvLista, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* riga) { Scegli(riga->text(0)); });
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmSelConcorso::reject);
    connect(cmdImporta, &QPushButton::clicked, this, &frmSelConcorso::Importa);
    connect(cmdRinomina, &QPushButton::clicked, this, &frmSelConcorso::Rinomina);
    connect(cmdRimuovi, &QPushButton::clicked, this, &frmSelConcorso::Rimuovi);
    connect(lvLista, &QTreeWidget::currentItemChanged, this, &frmSelConcorso::AggiornaPulsanti);
    AggiornaPulsanti();
    lvLista->setFocus(); // the arrow keys pick a row at once
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Row texts carry a leading blank, so both sides are trimmed: the row " L3" matches the code "L3".
// gNomeFileConcorso is cleared first, so a text that matches no competition leaves it empty and
// the method returns without closing.
void frmSelConcorso::Scegli(const QString& testoRiga) {
    gNomeFileConcorso.clear();
    for (const auto& c : gConcorsi) {
        if (TrimBlanks(c->Codice) != TrimBlanks(testoRiga)) continue;
        ModImpostazioni::Scrivi(QStringLiteral("CodConcorso"), c->Codice);
        // Compared with the code remembered when the dialog opened, not with the value just
        // written, so the stored topic is kept only when that same competition is chosen again.
        if (c->Codice != m_codiceRicordato) // a topic of another bank means nothing here
            ModImpostazioni::Scrivi(QStringLiteral("Argomento"), QStringLiteral("0"));
        gNomeFileConcorso = c->NomeFile;
        // An own competition is another competition than this edition's: its name is its title.
        gDescrizioneConcorso =
            c->Proprio ? c->Descrizione : TitoloEdizione + QStringLiteral(" - ") + c->Descrizione;
        break;
    }
    if (gNomeFileConcorso.isEmpty()) return;
    // close() on a dialog goes through reject(), so the flag must be set first or reject would
    // quit the application.
    m_scelto = true;
    close();
    frmStart::Mostra();
}

void frmSelConcorso::reject() {
    QDialog::reject();
    if (!m_scelto) QApplication::quit(); // "Esci": no other window is open
}

// The row whose code equals `codice` exactly is made both current and selected, since OK needs
// both.
void frmSelConcorso::Riempi(const QString& codice) {
    lvLista->clear();
    for (const auto& c : gConcorsi) {
        auto* riga = new QTreeWidgetItem(lvLista, {QStringLiteral(" ") + c->Codice, c->Descrizione});
        if (codice == c->Codice) {
            lvLista->setCurrentItem(riga);
            riga->setSelected(true);
        }
    }
    // Without a remembered choice the first row is chosen, so that Enter, the arrows and Home work at once.
    if (!lvLista->currentItem() && lvLista->topLevelItemCount() > 0) {
        lvLista->setCurrentItem(lvLista->topLevelItem(0));
        lvLista->topLevelItem(0)->setSelected(true);
    }
}

// The row's position is its index in gConcorsi; no current row, or a position beyond gConcorsi,
// gives nullptr.
std::shared_ptr<cConcorso> frmSelConcorso::Selezionato() const {
    QTreeWidgetItem* riga = lvLista->currentItem();
    const int i = riga ? lvLista->indexOfTopLevelItem(riga) : -1;
    return i >= 0 && size_t(i) < gConcorsi.size() ? gConcorsi[size_t(i)] : nullptr;
}

// Both buttons need an own competition; no selection disables them too.
void frmSelConcorso::AggiornaPulsanti() {
    const auto c = Selezionato();
    const bool proprio = c && c->Proprio;
    cmdRinomina->setEnabled(proprio);
    cmdRimuovi->setEnabled(proprio);
}

// The wizard runs modally; a non-empty Codice means a bank was written, even when the user then
// cancels, because the competition exists once its fourth page is passed.
void frmSelConcorso::Importa() {
    frmImporta procedura(this);
    const int esito = ModFinestre::EseguiDialogo(procedura);
    const QString codice = procedura.Codice();
    if (codice.isEmpty()) return; // nothing was written
    Riempi(codice);
    AggiornaPulsanti();
    // On a cancel after that point the new competition stays listed and selected, but the start
    // screen is not opened.
    if (esito == QDialog::Accepted) Scegli(codice); // "Fine": straight to its start screen
}

// Only for an own competition. The OK button is tied to a handler, not to accept, so the small
// dialog stays open with a warning when ModConcorsi::Rinomina fails and closes only on success;
// the list is then refilled keeping the same code, so its row stays selected with the new
// description.
void frmSelConcorso::Rinomina() {
    const auto c = Selezionato();
    if (!c || !c->Proprio) return;
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmRinomina"));
    d.setWindowTitle(QStringLiteral("Rinomina il concorso"));
    auto* lbDescrizione = new QLabel(QStringLiteral("Nuova descrizione del concorso ") + c->Codice +
                                         QStringLiteral(":"),
                                     &d);
    lbDescrizione->setObjectName(QStringLiteral("lbDescrizione"));
    auto* txtDescrizione = new QLineEdit(c->Descrizione, &d);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setMaxLength(int(ModConcorsi::DescrizioneMassima));
    txtDescrizione->setMinimumWidth(Px(6000));
    txtDescrizione->selectAll();
    lbDescrizione->setBuddy(txtDescrizione);
    auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    pulsanti->setObjectName(QStringLiteral("cmdPulsanti"));
    pulsanti->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    pulsanti->button(QDialogButtonBox::Ok)->setDefault(true);
    pulsanti->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    pulsanti->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdAnnulla"));
    auto* disposizione = new QVBoxLayout(&d);
    disposizione->addWidget(lbDescrizione);
    disposizione->addWidget(txtDescrizione);
    disposizione->addWidget(pulsanti);
    connect(pulsanti, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    connect(pulsanti, &QDialogButtonBox::accepted, &d, [&] {
        QString errore;
        if (ModConcorsi::Rinomina(c->Codice, txtDescrizione->text(), errore)) {
            d.accept();
            return;
        }
        ModFinestre::MsgBox(QStringLiteral("Il concorso non è stato rinominato: ") + errore + QLatin1Char('.'),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso);
    });
    // The buttons are refreshed whatever the outcome, since refilling changes the current row.
    if (ModFinestre::EseguiDialogo(d) == QDialog::Accepted) Riempi(c->Codice);
    AggiornaPulsanti();
}

// Asks first, with No as the default answer; only Si goes on. On success, the files
// ModConcorsi::Rimuovi reports in `spostati` are listed in the closing message.
void frmSelConcorso::Rimuovi() {
    const auto c = Selezionato();
    if (!c || !c->Proprio) return;
    const QString nome = c->Codice + QStringLiteral(" (") + c->Descrizione + QLatin1Char(')');
    if (ModFinestre::MsgBox(QStringLiteral("Rimuovere il concorso ") + nome +
                                QStringLiteral("?\r\n\r\nLa banca, le statistiche e la storia restano nella "
                                               "cartella del programma, rinominate come rimosse."),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso, ModFinestre::Pulsanti::SiNo,
                            ModFinestre::Risposta::No) != ModFinestre::Risposta::Si)
        return;
    QStringList spostati;
    QString errore;
    if (!ModConcorsi::Rimuovi(c->Codice, cOrologio::Adesso(), spostati, errore)) {
        ModFinestre::MsgBox(QStringLiteral("Il concorso ") + nome + QStringLiteral(" non è stato rimosso: ") +
                                errore + QLatin1Char('.'),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso);
        return;
    }
    // Refilled without a code to keep, so the row selection falls back to the first row.
    Riempi(QString());
    AggiornaPulsanti();
    ModFinestre::MsgBox(QStringLiteral("Il concorso ") + nome + QStringLiteral(" è stato rimosso.") +
                            (spostati.isEmpty() ? QString()
                                                : QStringLiteral("\r\nI suoi file restano in ") +
                                                      CartellaProgramma() + QStringLiteral(":\r\n") +
                                                      spostati.join(QStringLiteral("\r\n"))),
                        ModAvvisi::TitoloApplicazione(), ModFinestre::Icona::Informazione);
}
