#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;

namespace qv {

class AppScope;
class ColetasNotasView;
class QuarvDialogPrimaryButton;

struct ColetasNotasTexts {
    static inline const QString kTitulo = QStringLiteral("Anotações");
    static inline const QString kCampo = QStringLiteral("Lembrete / nota");
    static inline const QString kAdicionar = QStringLiteral("Adicionar");
    static inline const QString kVazio = QStringLiteral("Nenhuma anotação ainda.");
    static inline const QString kFalhaGuardar = QStringLiteral("Não foi possível guardar a anotação neste computador.");
    static inline const QString kFalhaApagar = QStringLiteral("Não foi possível apagar a anotação neste computador.");
};

// The driver's notepad ("/coletas/notas"): short notes kept on this computer
// only, newest first, each deleted by its bin without a question. A note the
// store cannot save stays in the field with a message.
class ColetasNotasScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMessageMs = 4000;

    explicit ColetasNotasScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ColetasNotasScreen() override;

    QLineEdit *notaField() const { return m_field; }
    QuarvDialogPrimaryButton *adicionarButton() const { return m_adicionar; }
    ColetasNotasView *lista() const { return m_lista; }
    QLabel *vazioLabel() const { return m_vazio; }
    bool isLoading() const { return m_loading; }

private:
    void reload();
    void adicionar();
    void remover(const QString &id);

    bool m_loading = true;
    QLineEdit *m_field = nullptr;
    QuarvDialogPrimaryButton *m_adicionar = nullptr;
    QStackedWidget *m_body = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_vazio = nullptr;
    ColetasNotasView *m_lista = nullptr;
};

}  // namespace qv
