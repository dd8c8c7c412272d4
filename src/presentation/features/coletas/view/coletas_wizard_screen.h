#pragma once

#include <QWidget>

namespace qv {

class AppScope;

// The collection wizard ("/coletas/nova").
class ColetasWizardScreen : public QWidget {
    Q_OBJECT
public:
    explicit ColetasWizardScreen(AppScope &scope, QWidget *parent = nullptr);
};

}  // namespace qv
