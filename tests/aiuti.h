#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class cQuesiti;

// Test helpers: bank fixtures written the way the bank tool writes them.
namespace Aiuti {

// One bank line in the installed form: Windows-1252, the payload of an encoded tag encoded.
QByteArray RigaBanca(const QString& tag, const QString& carico);

// A whole bank from source-like lines ("QD:Testo"), each ended by CR LF.
QByteArray Banca(const QStringList& righe);
bool ScriviFile(const QString& percorso, const QByteArray& contenuto);
QByteArray LeggiFile(const QString& percorso);

// A temporary program folder that the core uses for the length of a test.
class cCartellaProva {
public:
    cCartellaProva();
    ~cCartellaProva();
    QString Percorso(const QString& nome) const { return m_dir.filePath(nome); }
    bool Valida() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// The five fields of statistics record `codice` of the file at `percorso`; zeros past its end.
QList<qint32> Record(const QString& percorso, qint32 codice);

// The whole bank gNomeFile drawn as a test in its own order (gOrdine -1, all topics, all questions), a new
// test: gQuesiti, gDocumento, gRecordBase as the extraction leaves them.
void EstraiInOrdine();

// The codes of a list, in its order.
QList<qint32> Codici(const cQuesiti& lista);

// A spreadsheet table read back as a spreadsheet in an Italian locale reads it: a UTF-8 byte order
// mark first (bom says whether there was one), ";" between fields, RFC 4180 quotes, records ended by
// CR LF. Quoted fields keep their line breaks. ok false on a malformed quote.
QList<QStringList> LeggiCsv(const QByteArray& byte, bool* bom = nullptr, bool* ok = nullptr);

// A path to a program built beside the tests.
QString Programma(const QString& nome);

// How a program run ended: its exit code (-1 when it crashed) and its output as UTF-8 text.
struct cEseguito {
    int codice = -1;
    QString uscita;
    QString errori;
};
// Runs a program to its end. uscita: standard output goes to that file. limiteFile > 0: every write
// past that many bytes of a file comes back short, as on a full disk. ambiente: "NOME=valore" added to its
// environment.
cEseguito Esegui(const QString& programma, const QStringList& argomenti, const QString& uscita = QString(),
              qint64 limiteFile = 0, const QStringList& ambiente = {});

} // namespace Aiuti
