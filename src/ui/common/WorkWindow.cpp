/*
 * Guards every output built from the work window's header: the header's values are read only after
 * a check that the municipality and state boxes hold non-blank text.
 */
#include "ui/common/WorkWindow.h"

#include "core/numbers/KorvaError.h"
#include "core/store/DataModule.h"
#include "ui/common/DbControls.h"
#include "ui/common/Forms.h"

namespace korva {

WorkWindow::Header WorkWindow::header() const {
    requireRegistration();
    return {DBTextMunicipio->text(), DBTextUF->text(), DBTextPeriodo->text()};
}

// Text of spaces alone counts as empty, because of trimmed().
void WorkWindow::requireRegistration() const {
    if (!DBTextMunicipio->text().trimmed().isEmpty() && !DBTextUF->text().trimmed().isEmpty())
        return;
    // A registration row being edited means the header is blank because the registration is being
    // redone, not because none is registered.
    if (dm().ADOTableCadastro->isEditing())
        throw KorvaError(QStringLiteral(
            "O cabeçalho não mostra o município: o cadastro está sendo refeito na janela \"Cadastro de "
            "Municípios\". Escolha a UF e o município e grave, ou feche aquela janela para voltar ao "
            "cadastro gravado."));
    throw KorvaError(QStringLiteral(
        "Nenhum município está cadastrado: cadastre o município em \"Editar Cadastro\" antes de gerar "
        "relatórios, planilhas ou dados."));
}

} // namespace korva
