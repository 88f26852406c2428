#include "salvataggio.h"

#include <cerrno>
#include <cstring>

bool ConfermaSalvataggio(QSaveFile& file, QString& errore) {
    errno = 0;
    if (file.error() == QFileDevice::NoError && file.flush() && file.commit()) return true;
    const int codice = errno;
    errore = codice != 0 ? QString::fromLocal8Bit(std::strerror(codice)) : file.errorString();
    file.cancelWriting();
    return false;
}
