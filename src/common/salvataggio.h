#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class QIODevice;

// The system's error texts in the words an Italian user expects: the C library and the toolkit
// give them in English ("No such file or directory").
QString TestoErroreSistema(int codice);
// A text that is one of the C library's error texts, in Italian; any other text as it is.
QString InItaliano(const QString& testo);

// Writes every byte or says why not: a short write (a full disk, a file size limit) comes back from
// the toolkit as a smaller count without an error, so the count is what tells.
bool ScriviTutto(QIODevice& dispositivo, QByteArrayView dati, QString& errore);

// Finishes a QSaveFile: the earlier file of that name is replaced only when every byte reached
// the new one. Every write before it must have gone through ScriviTutto.
bool ConfermaSalvataggio(QSaveFile& file, QString& errore);

// The whole file at once or not at all; an earlier file of that name stays intact on failure. A
// device or a pipe is written in place (every byte checked), never replaced by a file.
bool SalvaFile(const QString& percorso, QByteArrayView contenuto, QString& errore);
