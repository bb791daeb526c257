#pragma once

// The windows and the data module, created once each at start-up and alive until the end.
// Handlers reach the other windows through here.

namespace korva {

namespace store {
class TDataModule1;
}
class TFormPrincipal;
class RegistrationWindow;
class WorkWindow;
class TFormCalcNecessidades;
class TFormVisualizarBairros;
class TCreditos;
class TFormEstatistica;
class TFormGraficos;
class TFormORV;
class TFormAjuda;
class TFormPanorama;
class TFormHistorico;

struct Forms {
    TFormPrincipal* FormPrincipal = nullptr;
    store::TDataModule1* DataModule1 = nullptr;
    RegistrationWindow* FormCadastro = nullptr;
    WorkWindow* FormDadosGerais = nullptr;
    TFormCalcNecessidades* FormCalcNecessidades = nullptr;
    TFormVisualizarBairros* FormVisualizarBairros = nullptr;
    TCreditos* Creditos = nullptr;
    TFormEstatistica* FormEstatistica = nullptr;
    TFormGraficos* FormGraficos = nullptr;
    TFormORV* FormORV = nullptr;
    TFormAjuda* FormAjuda = nullptr;
    TFormPanorama* FormPanorama = nullptr;
    TFormHistorico* FormHistorico = nullptr;
};

Forms& forms();
store::TDataModule1& dm();

} // namespace korva
