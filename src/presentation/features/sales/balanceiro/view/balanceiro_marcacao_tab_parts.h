#pragma once

// What the weigher's marking tab's files share: dropping a picture file once
// it is no longer needed.
#include <QFile>
#include <QString>

namespace qv::balanceiro_marcacao_tab_parts {

inline void apagarArquivo(const QString &path) {
    if (!path.isEmpty() && QFile::exists(path)) {
        QFile::remove(path);  // a failure to delete is of no consequence here
    }
}

}  // namespace qv::balanceiro_marcacao_tab_parts
