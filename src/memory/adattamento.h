#pragma once

#include "history/cstoria.h"
#include "memory/fsrs.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The memory model fitted to the candidate's own answers: binary cross-entropy of the predicted
// recall against each review's outcome, from the published defaults and with them as the prior,
// every parameter kept within the model's published bounds. The fit is used only when it predicts
// reviews it was not fitted on (those of every fifth question) better than the defaults do.
namespace ModAdattamento {

// Fewer reviews than this say too little about a candidate to move 21 parameters.
constexpr qint32 RipassiMinimi = 1000;
// A history that has grown by this fraction since the last fit is fitted again.
constexpr double Crescita = 0.5;

const std::array<double, 21>& Minimi();
const std::array<double, 21>& Massimi();

struct cMisura {
    double logLoss = 0;
    double rmse = 0;
    qint32 previsioni = 0; // reviews predicted (every answer to a question after its first)
};

// How well p predicts every review of the list after each question's first.
cMisura Misura(const QList<cStoria::cRipasso>& ripassi, const ModFsrs::cParametri& p);

struct cRisultato {
    std::array<double, 21> w{};      // the fitted parameters
    qint32 ripassi = 0;              // reviews the fit saw
    qint32 storia = 0;               // rows of the history when it was made, for the refit rule
    cMisura prova, provaPredefiniti; // on the held-out reviews: fitted, defaults
    bool usato = false;              // predicts the held-out reviews better on both measures
    qint64 millisecondi = 0;         // time taken
    QDateTime quando;
    QString nota; // why the defaults are kept, when they are
};

// The fit of a list of reviews (too few: the defaults, with the reason in nota).
cRisultato Adatta(const QList<cStoria::cRipasso>& ripassi);

// The reviews the fit and the calendar count: every right or wrong answer, but of an exam only the
// last answer given to each question (a changed answer is one review, not two). righe: how many rows
// the store's Ripassi() gives, changed answers included.
QList<cStoria::cRipasso> RipassiUnici(const cStoria& storia, qsizetype* righe = nullptr);

// Those reviews of a bank's history, and how many rows its store's Ripassi() gives (what the refit
// rule counts). No store: none. False with the reason when it cannot be read.
bool RipassiDellaStoria(const QString& nomeBanca, QList<cStoria::cRipasso>& ripassi, qsizetype& righe,
                        QString& errore);

// Where a bank's fit is kept: its base name followed by ".memoria", beside its history.
QString PercorsoPer(const QString& nomeBanca);
bool Salva(const QString& percorso, const cRisultato& r, QString& errore);
// None when missing or damaged.
std::optional<cRisultato> Leggi(const QString& percorso);

struct cInUso {
    ModFsrs::cParametri parametri; // with the target retention of the settings
    bool adattati = false;
    std::optional<cRisultato> adattamento; // the last fit kept, used or not
};
// The parameters the daily review uses for that bank: the fit when one is kept and predicts better,
// otherwise the defaults. righe is how many reviews the history holds now: at RipassiMinimi, and when
// it has grown by half since the last fit, the fit is made again first (and kept when it can be).
cInUso ParametriDellaBanca(const QString& nomeBanca, qsizetype righe);
// The same as kept now, without reading the history or fitting.
cInUso ParametriDellaBanca(const QString& nomeBanca);
// A new fit of that bank's history, kept beside it. False with the reason when the history cannot be
// read or the fit cannot be kept.
bool Riadatta(const QString& nomeBanca, cRisultato& r, QString& errore);

} // namespace ModAdattamento
