#pragma once

#include <QWidget>

namespace qv {

class AppScope;

// The pre-trip checklist screen ("/coletas/checklist").
class ColetasChecklistScreen : public QWidget {
    Q_OBJECT
public:
    explicit ColetasChecklistScreen(AppScope &scope, QWidget *parent = nullptr);
};

}  // namespace qv
