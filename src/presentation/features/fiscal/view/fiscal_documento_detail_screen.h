#pragma once

#include <QWidget>

namespace qv {

// The detail of one fiscal document, opened with its id. The fiscal documents
// are not in this version yet: the page says so.
class FiscalDocumentoDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentoDetailScreen(qint64 documentoId, QWidget *parent = nullptr);

    qint64 documentoId() const { return m_documentoId; }

private:
    qint64 m_documentoId = 0;
};

}  // namespace qv
