#include "frmstart.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/errore.h"
#include "common/finestre.h"
#include "common/frmmodal.h"
#include "common/orologio.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "compose/estrazione.h"
#include "exam/esame.h"
#include "exam/modesame.h"
#include "exam/previsioneesame.h"
#include "history/cregistrostoria.h"
#include "history/cstoria.h"
#include "memory/ripasso.h"
#include "print/modstampa.h"
#include "progress/modprogressi.h"
#include "review/modrevisione.h"
#include "session/dialogosessione.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/dataesame.h"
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
#include <QThread>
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
    // The plan of a whole history can take seconds: worked out beside the window, which stays alive.
    m_ripassoDaRifare = true;
    if (m_ripasso) return; // the count under way starts again when done
    m_ripassoDaRifare = false;
    const int argomento = qMax(0, lstArgomenti->currentRow());
    const QDate oggi = cOrologio::Oggi();
    const QDate esame = ModDataEsame::Leggi(ModEsame::CodiceConcorso());
    m_ripasso = QThread::create([this, argomento, oggi, esame] {
        const qint32 n = ModRipasso::DaRipassareOggi(argomento);
        // No exam date: nothing to load for the plan and the prediction.
        const ModEsame::cQuadro q =
            esame.isValid() && esame >= oggi ? ModEsame::Quadro(oggi, esame) : ModEsame::cQuadro{};
        QMetaObject::invokeMethod(
            this,
            [this, n, q] {
                if (m_ripassoDaRifare) return; // the topic or the date changed meanwhile
                lbRipasso->setText(QStringLiteral("Da ripassare oggi: %1").arg(n));
                lbRipasso->adjustSize();
                for (auto [etichetta, testo] : {std::pair{lbPiano, ModPianoEsame::Riga(q.piano)},
                                                std::pair{lbPrevisione, ModEsame::RigaPrevisione(q)}}) {
                    etichetta->setText(testo);
                    etichetta->adjustSize();
                    etichetta->setVisible(!testo.isEmpty());
                }
            },
            Qt::QueuedConnection);
    });
    connect(m_ripasso, &QThread::finished, this, [this] {
        m_ripasso->wait(); // about to return: it ends before it goes
        delete std::exchange(m_ripasso, nullptr);
        if (m_ripassoDaRifare) AggiornaRipasso();
    });
    m_ripasso->start();
}

void frmStart::AggiornaEsame() {
    // The plan and the prediction come with the review count, off the window's thread.
    AggiornaRipasso();
}

void frmStart::RiprendiAutomatico() {
    const QString automatico = ModSessione::PercorsoAutomatico();
    if (!QFileInfo::exists(automatico)) return;
    // An exam's autosave carries its marker after the six lines of the session format.
    bool esame = false;
    if (QFile f(automatico); f.open(QIODevice::ReadOnly))
        esame = f.read(1 << 20).split('\n').value(6).trimmed() == ModEsame::Marcatore.toLatin1();
    if (ModFinestre::MsgBox(
            QStringLiteral("Il programma si è chiuso durante %1. Vuoi riprenderlo da dove era rimasto?")
                .arg(esame ? QStringLiteral("un esame") : QStringLiteral("un test")),
            Attenzione, ModFinestre::Icona::Avviso, ModFinestre::Pulsanti::SiNo,
            ModFinestre::Risposta::Si) != ModFinestre::Risposta::Si) {
        // An exam left for good is no longer running: the history says it was interrupted.
        if (const qint64 id = ModSessione::IdStoriaAutomatico())
            cStoria(cStoria::PercorsoPer(gNomeFile)).Interrompi(id);
        ModSessione::RimuoviAutomatico();
        return;
    }
    std::optional<qint64> ripeti;
    if (ModEsame::RiprendiSeEsame(this, automatico, ripeti)) {
        Dopo(ripeti);
        return;
    }
    // What cannot be resumed is offered once: kept aside, under a name that says so.
    if (!CaricaSessioneDa(automatico, true)) ModSessione::ScartaAutomatico();
}
