#pragma once

#include "bank/sorgente.h"
#include "bank/verificabanca.h"
#include "common/avvisi.h"
#include "history/cstoria.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QStringList>

using namespace ModVerificaBanca;

// Buffered UTF-8 output on a standard stream.
class cUscita {
public:
    explicit cUscita(FILE* flusso);
    ~cUscita();
    cUscita& operator<<(QByteArrayView testo);
    cUscita& operator<<(const QByteArray& testo) { return *this << QByteArrayView(testo); }
    cUscita& operator<<(const QString& testo) { return *this << QByteArrayView(testo.toUtf8()); }
    cUscita& operator<<(const char* testo) { return *this << QByteArrayView(testo); }
    cUscita& operator<<(qint64 n) { return *this << QByteArrayView(QByteArray::number(n)); }
    // False once any byte could not be written (a full disk, a closed pipe, /dev/full).
    bool Svuota();
    const QString& Errore() const { return m_errore; }

private:
    QFile m_file;
    QByteArray m_buffer;
    QString m_errore; // the first failure
};

cUscita& Esito();  // standard output
cUscita& Errori(); // standard error

// Each command takes its arguments after the command word and returns the exit code.
int Compila(const QStringList& argomenti);
int Esporta(const QStringList& argomenti);
int Verifica(const QStringList& argomenti);
int Genera(const QStringList& argomenti);
int Estrai(const QStringList& argomenti);
int Statistiche(const QStringList& argomenti);
int Aggiorna(const QStringList& argomenti);
int Storia(const QStringList& argomenti);
int Ripasso(const QStringList& argomenti);
int Piano(const QStringList& argomenti);
int Stampa(const QStringList& argomenti);
int Importa(const QStringList& argomenti);
int Memoria(const QStringList& argomenti);

// The words and "--name value" options of a command line. Read() prints a clear line on
// standard error and returns false for an unknown option or a missing value.
struct cOpzioni {
    QStringList parole;
    QHash<QString, QString> valori; // flags map to an empty value

    bool Leggi(const QStringList& argomenti, const QStringList& conValore, const QStringList& senzaValore);
    bool Presente(const QString& nome) const { return valori.contains(nome); }
    // The option as a whole number within [minimo, massimo], or the default when it is absent.
    bool Intero(const QString& nome, qint64 predefinito, qint64 minimo, qint64 massimo, qint64& valore) const;
};

// Opens a file for reading in large blocks; on failure says so on standard error.
bool ApriInLettura(QFile& file);

// An update of the bank at that path cut short is finished or undone first (see ModAggiornamento);
// false, said on standard error, when it cannot be.
bool CompletaAggiornamento(const QString& banca);

// The --cartella and --banca options of the commands that work in a program folder: the folder
// exists, the bank is a plain file name in it (never a path that leads elsewhere) and, when
// leggibile, can be read. Sets the program folder and gNomeFile; on failure says why on standard error.
bool ImpostaCartellaEBanca(const cOpzioni& o, bool leggibile = true);

// The option `nome` as a date AAAA-MM-GG of the years 1900-9999 into `giorno`, left as it is when the
// option is absent; false, said on standard error, for anything else.
bool LeggiData(const cOpzioni& o, const QString& nome, QDate& giorno);
// The answers of the bank in use as the review reads them; false, told on standard error, when the store
// cannot be read.
bool RipassiDellaBanca(QList<cStoria::cRipasso>& ripassi);

// True when both paths name one file (also through links); a file that does not exist is no other's.
bool StessoFile(const QString& a, const QString& b);

// What the windows would show in a message box goes to standard error.
class cAvvisiSuErrori : public IAvvisi {
public:
    int quanti = 0;
    void Mostra(const QString& testo, const QString& titolo, Icona) override;
};

class cQuesito;
// A drawn question as estrai prints it: code, gazette number, letter of the correct answer,
// difficulty and the text of the correct answer on one line, tab-separated.
QString RigaEstratta(const cQuesito& q);
