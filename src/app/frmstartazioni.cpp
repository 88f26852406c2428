#include "frmstart.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/errore.h"
#include "common/finestre.h"
#include "common/frmmodal.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "compose/estrazione.h"
#include "exam/modesame.h"
#include "history/cregistrostoria.h"
#include "memory/ripasso.h"
#include "print/modstampa.h"
#include "progress/modprogressi.h"
#include "review/modrevisione.h"
#include "session/dialogosessione.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"
#include "state/modlog.h"
#include "stats/frmstatistiche.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

using ModFinestre::Px;
using namespace ModGlobal;

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");
} // namespace

void frmStart::RipetiErrori(qint64 idTest) {
    // The retry runs with the options on this screen (time limit, shuffled answers, theme, wrong answers).
    if (!LeggiCampi() || !ModRevisione::PreparaRipetizione(idTest)) return;
    gPosizioneRipresa = -1;
    gRisposteEsatte = 0;
    NonSalvare = false;
    ApriTest(idTest);
}

void frmStart::Dopo(const std::optional<qint64>& ripeti) {
    if (ripeti) RipetiErrori(*ripeti);
}

void frmStart::Progressi() {
    LeggiArgomento();
    const std::optional<qint32> argomento = ModProgressi::Apri(this);
    if (!argomento || *argomento < 0 || *argomento >= lstArgomenti->count()) return;
    // A weak topic, practised wrong answers first.
    lstArgomenti->setCurrentRow(*argomento);
    cbOrdine->setCurrentIndex(ModFunzioni::OrdinePrimaErrate);
    AggiornaControlli();
    IniziaTest();
}

void frmStart::Stampa() {
    if (!LeggiCampi()) return;
    Estrai();
    if (!gQuesiti || gQuesiti->Count() == 0)
        ModFinestre::MsgBox(QStringLiteral("Nessun quesito trovato per i filtri impostati!"), Attenzione,
                            ModFinestre::Icona::Avviso);
    else
        ModStampa::StampaTest(this);
    // The printed draw is no running test: nothing of it is kept.
    gQuesiti.reset();
    gDocumento.reset();
    gRecordBase.reset();
}

void frmStart::AggiornaRipasso() {
    if (CaricandoImpostazioni) return;
    const int argomento = qMax(0, lstArgomenti->currentRow());
    lbRipasso->setText(QStringLiteral("Da ripassare oggi: %1").arg(ModRipasso::DaRipassareOggi(argomento)));
    lbRipasso->adjustSize();
}

void frmStart::RiprendiAutomatico() {
    const QString automatico = ModSessione::PercorsoAutomatico();
    if (!QFileInfo::exists(automatico)) return;
    if (ModFinestre::MsgBox(
            QStringLiteral("Il programma si è chiuso durante un test. Vuoi riprenderlo da dove era "
                           "rimasto?"),
            Attenzione, ModFinestre::Icona::Avviso, ModFinestre::Pulsanti::SiNo,
            ModFinestre::Risposta::Si) != ModFinestre::Risposta::Si) {
        ModSessione::RimuoviAutomatico();
        return;
    }
    std::optional<qint64> ripeti;
    if (ModEsame::RiprendiSeEsame(this, automatico, ripeti)) {
        Dopo(ripeti);
        return;
    }
    CaricaSessioneDa(automatico);
}
