#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace qv {

// The notice the collection lists show while the module is not released: a
// title bar with the given title and, centred, "Em desenvolvimento" with what
// is still to come.
class ColetasEmDesenvolvimentoScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kHeading = QStringLiteral("Em desenvolvimento");
    static inline const QString kMessage = QStringLiteral(
        "O módulo Coletas ainda não está pronto para uso em produção. Registro em campo, conferência no pátio e "
        "integração com operações serão liberados em uma atualização futura.");

    explicit ColetasEmDesenvolvimentoScreen(QString title, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    // Puts a widget between the title bar and the notice (the home's queue).
    void setTopContent(QWidget *content);

private:
    QString m_title;
    QVBoxLayout *m_root = nullptr;
};

}  // namespace qv
