#include "frmselconcorso.h"

#include "app/frmstart.h"
#include "common/finestre.h"
#include "common/testo.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QGroupBox>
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
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text().trimmed();
        if (e->key() == Qt::Key_Space) return;
        if (t.size() == 1 && t[0].isLetterOrNumber() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (int i = 0; i < topLevelItemCount(); ++i)
                if (topLevelItem(i)->text(0).trimmed().startsWith(t, Qt::CaseInsensitive)) {
                    setCurrentItem(topLevelItem(i));
                    return;
                }
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }
};
} // namespace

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
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("Esci"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setGeometry(Px(7005), Px(3480), Px(1620), Px(405));
    cmdAnnulla->setAutoDefault(false);

    // Load: every step goes on past a failing one.
    m_codiceRicordato = ModImpostazioni::Leggi(QStringLiteral("CodConcorso"));
    for (const auto& c : gConcorsi) {
        auto* riga = new QTreeWidgetItem(lvLista, {QStringLiteral(" ") + c->Codice, c->Descrizione});
        if (m_codiceRicordato == c->Codice) {
            lvLista->setCurrentItem(riga);
            riga->setSelected(true);
        }
    }
    // Without a remembered choice the first row is chosen, so that Enter, the arrows and Home work at once.
    if (!lvLista->currentItem() && lvLista->topLevelItemCount() > 0) {
        lvLista->setCurrentItem(lvLista->topLevelItem(0));
        lvLista->topLevelItem(0)->setSelected(true);
    }
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (auto* riga = lvLista->currentItem(); riga && riga->isSelected()) Scegli(riga->text(0));
    });
    connect(lvLista, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* riga) { Scegli(riga->text(0)); });
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmSelConcorso::reject);
    lvLista->setFocus(); // the arrow keys pick a row at once
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmSelConcorso::Scegli(const QString& testoRiga) {
    gNomeFileConcorso.clear();
    for (const auto& c : gConcorsi) {
        if (TrimBlanks(c->Codice) != TrimBlanks(testoRiga)) continue;
        ModImpostazioni::Scrivi(QStringLiteral("CodConcorso"), c->Codice);
        if (c->Codice != m_codiceRicordato) // a topic of another bank means nothing here
            ModImpostazioni::Scrivi(QStringLiteral("Argomento"), QStringLiteral("0"));
        gNomeFileConcorso = c->NomeFile;
        gDescrizioneConcorso = TitoloEdizione + QStringLiteral(" - ") + c->Descrizione;
        break;
    }
    if (gNomeFileConcorso.isEmpty()) return;
    m_scelto = true;
    close();
    frmStart::Mostra();
}

void frmSelConcorso::reject() {
    QDialog::reject();
    if (!m_scelto) QApplication::quit(); // "Esci": no other window is open
}
