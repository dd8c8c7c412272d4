#pragma once

#include <QWidget>

namespace qv {

// The issued fiscal documents.
class FiscalDocumentosScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentosScreen(QWidget *parent = nullptr);
};

}  // namespace qv
