#pragma once

// The trucks of the load tab: how a truck record of the service is labelled,
// taken as the load's truck, and filled from a plate lookup or the FIPE table.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// The load's truck as the tab keeps it.
struct CaminhaoDaCarga {
    std::optional<qint64> id;
    QString placa;             // upper case
    QString proprietarioTipo;  // "EMPRESA" or "CLIENTE", upper case
    std::optional<QString> clienteNome;

    bool operator==(const CaminhaoDaCarga &other) const = default;
};

struct CaminhaoTexts {
    static inline const QString selecionar = QStringLiteral("Selecionar caminhão");
    static inline const QString novoCadastro = QStringLiteral("Novo cadastro");
    static inline const QString tituloNovo = QStringLiteral("Cadastrar caminhão");
    static inline const QString tituloEditar = QStringLiteral("Editar caminhão");
    static inline const QString dica =
        QStringLiteral("Digite a placa e use Buscar dados para preencher marca, modelo e ano (placa ou FIPE).");
    static inline const QString placa = QStringLiteral("Placa *");
    static inline const QString buscarDados = QStringLiteral("Buscar dados");
    static inline const QString buscando = QStringLiteral("Buscando…");
    static inline const QString proprietario = QStringLiteral("Proprietário");
    static inline const QString clienteDono = QStringLiteral("Cliente dono *");
    static inline const QString marca = QStringLiteral("Marca (opcional)");
    static inline const QString modelo = QStringLiteral("Modelo (opcional)");
    static inline const QString ano = QStringLiteral("Ano");
    static inline const QString capacidade = QStringLiteral("Capacidade kg");
    static inline const QString tipoVeiculo = QStringLiteral("Tipo veículo (opcional)");
    static inline const QString descricao = QStringLiteral("Descrição (opcional)");
    static inline const QString observacoes = QStringLiteral("Observações");
    static inline const QString cadastrar = QStringLiteral("Cadastrar");
    static inline const QString salvar = QStringLiteral("Salvar");
    static inline const QString informeCliente = QStringLiteral("Informe o cliente dono do caminhão.");
    static inline const QString informePlaca = QStringLiteral("Informe a placa antes de buscar.");
    static inline const QString dadosPreenchidos = QStringLiteral("Dados do veículo preenchidos.");
    static QString placaJaCadastrada(const QString &placa) {
        return QStringLiteral("Placa ") + placa + QStringLiteral(" já está no cadastro. Use a lista ou edite o item.");
    }
    static inline const QString excluirTitulo = QStringLiteral("Excluir caminhão");
    static QString excluirMensagem(const QString &rotulo) {
        return QStringLiteral("Excluir o caminhão ") + rotulo +
               QStringLiteral("?\nEle deixa de aparecer na lista (exclusão lógica).");
    }
    static inline const QString fipeTitulo = QStringLiteral("Tabela FIPE");
    static inline const QString fipeTexto = QStringLiteral(
        "A consulta automática por placa não está disponível sem provedor. Selecione o tipo e a marca/modelo na FIPE "
        "para preencher os campos.");
    static inline const QString fipeCarros = QStringLiteral("Carros");
    static inline const QString fipeCaminhoes = QStringLiteral("Caminhões");
    static inline const QString fipeMarca = QStringLiteral("FIPE — marca");
    static QString fipeModelo(const QString &marca) { return QStringLiteral("FIPE — modelo (") + marca + u')'; }
    static inline const QString fipeAno = QStringLiteral("FIPE — ano");
    static inline const QString semMarcas = QStringLiteral("Nenhuma marca FIPE retornada.");
    static QString semModelos(const QString &marca) {
        return QStringLiteral("Nenhum modelo FIPE para ") + marca + u'.';
    }
};

// An id as the service may send it: an integer, or a text holding one; 0 when
// it is neither.
qint64 caminhaoIdDe(const QJsonValue &value);

// "ABC1D23 · Empresa · Volvo": the plate as it stands, the owner, then the
// first present of make, model and description (a present but empty make
// stops the search; an empty text leaves the part out).
QString caminhaoRotuloLista(const QJsonObject &caminhao);

// The summary card's label of the load's truck ("—" without a plate).
QString caminhaoRotuloCard(const CaminhaoDaCarga &caminhao);

// A truck record taken as the load's truck.
CaminhaoDaCarga caminhaoDaCargaDe(const QJsonObject &caminhao);

// A plate lookup's failure as the user reads it: without the first
// "Exception: " and then without the FIPE suggestion's prefix.
QString mensagemConsultaPlaca(const QString &failure);

// The vehicle data of a FIPE choice ("caminhoes" or "carros").
QJsonObject dadosVeiculoFipe(const QString &marca, const QString &modelo, const QString &tipo,
                             std::optional<qint64> ano);

// The texts of the registration form a lookup may fill.
struct CaminhaoCamposVeiculo {
    QString marca;
    QString modelo;
    QString ano;
    QString tipoVeiculo;
    QString descricao;
    QString capacidade;
};

// Writes vehicle data into the fields: make, model, year (its digits) and type
// replace what was typed; description and capacity fill only empty fields.
void aplicarDadosVeiculo(const QJsonObject &dados, CaminhaoCamposVeiculo &campos);

}  // namespace qv
