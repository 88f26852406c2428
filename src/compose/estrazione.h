#pragma once

#include <QStringList>

// Test extraction on the globals of ModGlobal.
namespace ModFunzioni {

// Loads the bank gNomeFile into gDocumento, opens its statistics into gRecordBase (creating the
// file when missing), shuffles the answers unless gDontMixAnswers, filters by gIDArgomento,
// orders by gOrdine, cuts to gNumero and clears the answers; the test is left in gQuesiti.
// A topic index the bank does not have throws cErrore; the globals keep what the finished steps set.
void EstraiQuesiti();

// gRecordBase anew on the statistics file of gNomeFile, created first when it does not exist.
void ApriRecordBase();

// The order modes, as the start screen lists them.
enum Ordine {
    OrdineCasuale = 0,
    OrdinePrimaErrate = 1,
    OrdineMenoProposti = 2,
    OrdineGazzetta = 3,
    OrdineSoloErrate = 4,
    OrdineRipasso = 5, // "Ripasso del giorno": drawn by the review schedule, not by EstraiQuesiti
    OrdinePiano = 6    // "Piano di oggi": drawn by the plan toward the exam date
};
// Their names, in that order.
const QStringList& NomiOrdini();

} // namespace ModFunzioni
