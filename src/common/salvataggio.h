#pragma once

#include <QSaveFile>
#include <QString>

// Finishes a QSaveFile: the earlier file of that name is replaced only when every byte reached
// the new one. A short write (a full disk, a file size limit) is caught by the explicit flush:
// commit() alone lets it pass and would rename a truncated file into place.
bool ConfermaSalvataggio(QSaveFile& file, QString& errore);
