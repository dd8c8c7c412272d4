#pragma once

// "Quarvex Velmora": the signing tablets online for this company, and the one
// chosen on this computer to receive the digital terms sent from it (kept in
// this computer's preferences). A failed listing shows its message above the
// list as it was; the stored choice is shown whatever the listing does.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QToolButton;
class QVBoxLayout;

namespace qv {

class ScreenTitleBar;

struct VelmoraSettingsTexts {
    static inline const QString kTitle = QStringLiteral("Quarvex Velmora");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kPreferidoTitulo = QStringLiteral("Tablet preferido neste computador");
    static inline const QString kPreferidoAjuda = QStringLiteral(
        "Quando houver mais de um Quarvex Velmora na mesma empresa, o termo digital e enviado so para o tablet "
        "escolhido aqui. A preferencia vale apenas neste dispositivo Quarvex_.");
    static inline const QString kNenhumSelecionado = QStringLiteral(
        "Nenhum tablet selecionado. Com 1 Velmora online, o sistema usa automaticamente; com 2 ou mais, e preciso "
        "escolher.");
    static inline const QString kRemover = QStringLiteral("Remover preferencia");
    static inline const QString kOnline = QStringLiteral("Tablets online (ultimos 10 min)");
    static inline const QString kNenhumOnline = QStringLiteral("Nenhum Velmora online");
    static inline const QString kNenhumOnlineAjuda = QStringLiteral(
        "Abra o app Quarvex Velmora no tablet e aguarde alguns segundos, depois toque em Atualizar.");
    static inline const QString kUsar = QStringLiteral("Usar");
    static inline const QString kListarFalhou = QStringLiteral("Falha ao listar tablets Velmora.");
    static inline const QString kSalvoSemNome = QStringLiteral("Tablet Velmora preferido salvo.");
    static inline const QString kSalvoPrefixo = QStringLiteral("Tablet preferido: ");
    static inline const QString kRemovida = QStringLiteral("Preferencia de tablet Velmora removida.");
};

class VelmoraSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit VelmoraSettingsScreen(QWidget *parent = nullptr);

    // "Velmora (" and the first 8 characters of the identifier, when the
    // tablet has no name.
    static QString rotulo(const QJsonObject &tablet);

    bool loading() const { return m_loading; }
    const QList<QJsonObject> &tablets() const { return m_tablets; }
    const std::optional<QString> &erro() const { return m_erro; }
    ScreenTitleBar *titleBar() const { return m_titleBar; }

    QCoro::Task<> carregar();
    void definirPreferido(const QJsonObject &tablet);
    void limparPreferido();

Q_SIGNALS:
    void closeRequested();

private:
    void render();

    bool m_loading = true;
    bool m_saving = false;
    bool m_loadedOnce = false;
    std::optional<QString> m_erro;
    QList<QJsonObject> m_tablets;
    std::optional<QString> m_preferidoUuid;
    std::optional<QString> m_preferidoNome;
    ScreenTitleBar *m_titleBar = nullptr;
    QToolButton *m_refresh = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};

}  // namespace qv
