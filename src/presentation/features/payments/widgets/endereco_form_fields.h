#pragma once

// A payee's address typed into one block of fields (CEP, street, number,
// complement, district, city, state and, where the host wants it, a
// reference), filled from the postal code or from a free-text search that
// tolerates typing errors and prefers the device's region. The block edits
// text controllers its host owns; it validates and saves nothing.
#include "utils/address/device_region_hint.h"
#include "utils/address/via_cep_result.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class QuarvProgressRing;
class SearchDebouncer;
class TextController;

// The host's controllers; the reference is optional.
struct EnderecoControllers {
    TextController *cep = nullptr;
    TextController *logradouro = nullptr;
    TextController *numero = nullptr;
    TextController *complemento = nullptr;
    TextController *bairro = nullptr;
    TextController *cidade = nullptr;
    TextController *uf = nullptr;
    TextController *referencia = nullptr;
};

struct EnderecoFormTexts {
    static inline const QString kCep = QStringLiteral("CEP *");
    static inline const QString kBuscarCep = QStringLiteral("Buscar CEP");
    static inline const QString kSemCep = QStringLiteral("Sem CEP");
    static inline const QString kLogradouro = QStringLiteral("Logradouro *");
    static inline const QString kNumero = QStringLiteral("Número *");
    static inline const QString kComplemento = QStringLiteral("Complemento");
    static inline const QString kBairro = QStringLiteral("Bairro *");
    static inline const QString kCidade = QStringLiteral("Cidade *");
    static inline const QString kUf = QStringLiteral("UF *");
    static inline const QString kReferencia = QStringLiteral("Referencia");
    static inline const QString kCepNaoEncontrado = QStringLiteral(
        "CEP nao encontrado nas bases oficiais (ViaCEP/BrasilAPI). Confira os digitos ou use Sem CEP (busca por "
        "rua/cidade). Google/Bing as vezes mostram CEP aproximado que ainda nao existe nessas bases.");
    static inline const QString kCepInvalido = QStringLiteral("CEP invalido.");
    static inline const QString kCepFalhaRede =
        QStringLiteral("Falha ao consultar CEP (rede). Tente de novo ou use Sem CEP.");
    static inline const QString kBuscaFalhou = QStringLiteral("Falha na busca de endereço.");
};

class EnderecoFormFields : public QWidget {
    Q_OBJECT
public:
    // Under this width the CEP field and its two buttons stack.
    static constexpr int kRowWidth = 520;

    EnderecoFormFields(EnderecoControllers controllers, std::function<void()> onChanged = {},
                       bool readOnly = false, QWidget *parent = nullptr);

    // The host gives or takes back its change callback (none: nothing is told).
    void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    bool isBusy() const { return m_busy; }
    bool isStacked() const;
    // Whether the captions of CEP, street, number, district, city and state
    // carry the "*" of a required field (they do unless the host says the
    // address may be left empty).
    void setRequiredMarks(bool marked);
    bool hasRequiredMarks() const { return m_requiredMarks; }

    QLineEdit *cepField() const { return m_cep; }
    QLineEdit *logradouroField() const { return m_logradouro; }
    QLineEdit *numeroField() const { return m_numero; }
    QLineEdit *complementoField() const { return m_complemento; }
    QLineEdit *bairroField() const { return m_bairro; }
    QLineEdit *cidadeField() const { return m_cidade; }
    QLineEdit *ufField() const { return m_uf; }
    QLineEdit *referenciaField() const { return m_referencia; }
    QPushButton *buscarCepButton() const { return m_buscarCep; }
    QPushButton *semCepButton() const { return m_semCep; }

    QCoro::Task<> lookupCep();
    QCoro::Task<> searchAddressFreeText();
    // The text the free-text search opens with: street, number, city and UF
    // as typed, the blank ones left out, joined by single blanks.
    QString initialSearchQuery() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void notifyChanged();
    void snack(const QString &message);
    void setBusy(bool busy);
    void render();
    void applyCepResult(const ViaCepResult &result);
    void applySearchResult(const ViaCepResult &result);

    EnderecoControllers m_controllers;
    std::function<void()> m_onChanged;
    bool m_readOnly = false;
    bool m_busy = false;
    bool m_requiredMarks = true;
    QBoxLayout *m_cepRow = nullptr;
    QLineEdit *m_cep = nullptr;
    QLineEdit *m_logradouro = nullptr;
    QLineEdit *m_numero = nullptr;
    QLineEdit *m_complemento = nullptr;
    QLineEdit *m_bairro = nullptr;
    QLineEdit *m_cidade = nullptr;
    QLineEdit *m_uf = nullptr;
    QLineEdit *m_referencia = nullptr;
    QPushButton *m_buscarCep = nullptr;
    QuarvProgressRing *m_cepSpinner = nullptr;
    QPushButton *m_semCep = nullptr;
};

// The search for an address without its CEP. While it is open the receipt
// scanner is paused; closing it gives the scanner back its earlier state.
class AddressFreeTextSearchDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Buscar endereço (sem CEP)");
    static inline const QString kQueryLabel = QStringLiteral("Rua, número, bairro ou cidade");
    static inline const QString kQueryHint = QStringLiteral("Ex.: Rua Imbuzeiro Serra Quelina");
    static inline const QString kBuscarAgora = QStringLiteral("Buscar agora");
    static inline const QString kRegionGeneric =
        QStringLiteral("Resultados parecidos (tolera erros de digitação). Toque para usar.");
    static inline const QString kRegionDetecting = QStringLiteral("Detectando região… Resultados parecidos ao digitar.");
    static inline const QString kNadaEncontrado =
        QStringLiteral("Nenhum endereço parecido encontrado. Inclua a cidade (ex.: Rua Mogno Serra Quelina) ou corrija "
                       "o nome da rua.");
    static inline const QString kFalhaBusca = QStringLiteral("Falha na busca. Verifique a conexão e tente de novo.");
    static inline const QString kBuscando = QStringLiteral("Buscando…");
    static inline const QString kMinimo = QStringLiteral("Digite ao menos 3 caracteres.");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static constexpr std::chrono::milliseconds kDebounce{450};

    explicit AddressFreeTextSearchDialog(QString initialQuery, QWidget *parent = nullptr);
    ~AddressFreeTextSearchDialog() override;

    QLineEdit *queryField() const { return m_query; }
    QString regionLine() const;
    std::optional<QString> errorText() const { return m_error; }
    const QList<ViaCepResult> &results() const { return m_results; }
    bool isBusy() const { return m_busy; }
    QListWidget *resultList() const { return m_list; }
    QString emptyText() const;

    QCoro::Task<> runSearch(QString query);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> prepareRegionAndMaybeSearch();
    void onQueryChanged(const QString &text);
    void choose(int row);
    void render();

    bool m_pausedBefore = false;
    int m_searchCounter = 0;
    bool m_busy = false;
    std::optional<QString> m_error;
    QList<ViaCepResult> m_results;
    std::optional<DeviceRegionHint> m_hint;
    bool m_regionReady = false;
    SearchDebouncer *m_debouncer = nullptr;
    QLineEdit *m_query = nullptr;
    QToolButton *m_searchNow = nullptr;
    QuarvProgressRing *m_spinner = nullptr;
    QLabel *m_region = nullptr;
    QLabel *m_errorLabel = nullptr;
    QStackedWidget *m_resultsArea = nullptr;
    QLabel *m_empty = nullptr;
    QListWidget *m_list = nullptr;
};

// Opens the search over context: the chosen address, or none.
QCoro::Task<std::optional<ViaCepResult>> showAddressFreeTextSearchDialog(QWidget *context, QString initialQuery);

}  // namespace qv
