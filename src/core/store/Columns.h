#pragma once

// The name of every table and every column of the store, once. Schema.cpp builds the tables from
// these names, and every reader and writer of a column (cursors, bound controls, grids, reports,
// statements, workbooks, the package) names it by its constant, so that one search for a constant
// finds them all. A name that several tables share is one constant, listed under the first table
// that has it. The values are the stored names (UTF-8); a plain `const char[]` converts to the
// QString the cursors take.

namespace korva::table {

// The working tables.
inline constexpr char DefinicaoQuart[] = "DefinicaoQuart";
inline constexpr char PlanoAmostral[] = "PlanoAmostral";
inline constexpr char Cadastro[] = "Cadastro";
inline constexpr char Necessidades[] = "Necessidades";
inline constexpr char Consolidado[] = "Consolidado";
inline constexpr char TotaisDoConsolidado[] = "TotaisDoConsolidado";
inline constexpr char Indices[] = "Indices";
inline constexpr char PercentuaisCriadouros[] = "PercentuaisCriadouros";
inline constexpr char ORV[] = "ORV";
// The reference lists.
inline constexpr char EstadosDoBrasil[] = "EstadosDoBrasil";
inline constexpr char MunicipiosDoBrasil[] = "MunicípiosDoBrasil";
// The history of archived surveys.
inline constexpr char Historico[] = "Historico";
inline constexpr char HistoricoEstratos[] = "HistoricoEstratos";
// The field results of each block.
inline constexpr char ResultadosQuarteirao[] = "ResultadosQuarteirao";

} // namespace korva::table

namespace korva::col {

// DefinicaoQuart: the neighbourhoods of a stratum and the blocks chosen in each.
inline constexpr char Estrato[] = "Estrato";
inline constexpr char Item[] = "Item";
inline constexpr char Bairro[] = "Bairro";
inline constexpr char Quarteirao[] = "Quarteirao";
inline constexpr char Observacao[] = "Observação";
inline constexpr char TotalQuartBairro[] = "TotalQuartBairro";
inline constexpr char QuarteiroesATrabalhar[] = "QuarteiroesATrabalhar";

// PlanoAmostral: the sample of each stratum (and Estrato).
inline constexpr char CodigoMunicipio[] = "CodigoMunicipio";
inline constexpr char NumeroDeImoveisNoEstrato[] = "NumeroDeImoveisNoEstrato";
inline constexpr char TamanhoDaAmostra[] = "TamanhoDaAmostra";
inline constexpr char NumeroDeQuarteiroesNoEstrato[] = "NumeroDeQuarteiroesNoEstrato";
inline constexpr char EstimativaDeImoveisPorQuart[] = "EstimativaDeImoveisPorQuart";
inline constexpr char QuartQueComporaoAmostra[] = "QuartQueComporaoAmostra";
inline constexpr char PercentualDeQuartAmostrado[] = "PercentualDeQuartAmostrado";
inline constexpr char IntervaloDeQuart[] = "IntervaloDeQuart";
inline constexpr char QuartInicial[] = "QuartInicial";
inline constexpr char NumeroDeBairrosNoEstrato[] = "NumeroDeBairrosNoEstrato";

// Cadastro: the municipality registered (and CodigoMunicipio).
inline constexpr char Municipio[] = "Municipio";
inline constexpr char UF[] = "UF";
inline constexpr char TotalDeImoveisNoMunicipio[] = "TotalDeImoveisNoMunicipio";
inline constexpr char PeriodoDeExecucao[] = "PeriodoDeExecucao";
inline constexpr char Ano[] = "Ano";

// Necessidades: the needs of the survey.
inline constexpr char QuantEstratosALevantar[] = "QuantEstratosALevantar";
inline constexpr char SomaDosImoveisATrabalhar[] = "SomaDosImoveisATrabalhar";
inline constexpr char RendImoveisHomenDia[] = "RendImoveisHomenDia";
inline constexpr char ExameLarvaHoraTecnico[] = "ExameLarvaHoraTecnico";
inline constexpr char MediaLarvasTubito[] = "MediaLarvasTubito";
inline constexpr char HorasDeTrabalho[] = "HorasDeTrabalho";
inline constexpr char DiasPrevistos[] = "DiasPrevistos";
inline constexpr char ServidoresNecessarios[] = "ServidoresNecessarios";
inline constexpr char Supervisores[] = "Supervisores";
inline constexpr char RendTubitosHoraTecnico[] = "RendTubitosHoraTecnico";
inline constexpr char TubitosDiasTecnicos[] = "TubitosDiasTecnicos";
inline constexpr char TecnicosNecessarios[] = "TecnicosNecessarios";
inline constexpr char BolDiarioCampoLab[] = "BolDiarioCampoLab";
inline constexpr char NumTubitos[] = "NumTubitos";

// Consolidado: the counts typed for each stratum and what the calculation completes (and Estrato).
inline constexpr char ImoveisProgramados[] = "ImoveisProgramados";
inline constexpr char ImoveisInspecionados[] = "ImoveisInspecionados";
inline constexpr char ImoveisComAegTB[] = "ImoveisComAegTB";
inline constexpr char ImoveisComAegOutros[] = "ImoveisComAegOutros";
inline constexpr char ImoveisComAegTotal[] = "ImoveisComAegTotal";
inline constexpr char ImoveisComAlbTB[] = "ImoveisComAlbTB";
inline constexpr char ImoveisComAlbOutros[] = "ImoveisComAlbOutros";
inline constexpr char ImoveisComAlbTotal[] = "ImoveisComAlbTotal";
inline constexpr char DepositoAegA1[] = "DepositoAegA1";
inline constexpr char DepositoAegA2[] = "DepositoAegA2";
inline constexpr char DepositoAegB[] = "DepositoAegB";
inline constexpr char DepositoAegC[] = "DepositoAegC";
inline constexpr char DepositoAegD1[] = "DepositoAegD1";
inline constexpr char DepositoAegD2[] = "DepositoAegD2";
inline constexpr char DepositoAegE[] = "DepositoAegE";
inline constexpr char DepositoAegTotal[] = "DepositoAegTotal";
inline constexpr char Critica[] = "Critica";
inline constexpr char DepositoAlbTotal[] = "DepositoAlbTotal";

// TotaisDoConsolidado: the sums over all strata.
inline constexpr char TotalEstratos[] = "TotalEstratos";
inline constexpr char TotalImoveisProgramados[] = "TotalImoveisProgramados";
inline constexpr char TotalImoveisInspecionados[] = "TotalImoveisInspecionados";
inline constexpr char TotalDepositoA1[] = "TotalDepositoA1";
inline constexpr char TotalDepositoA2[] = "TotalDepositoA2";
inline constexpr char TotalDepositoB[] = "TotalDepositoB";
inline constexpr char TotalDepositoC[] = "TotalDepositoC";
inline constexpr char TotalDepositoD1[] = "TotalDepositoD1";
inline constexpr char TotalDepositoD2[] = "TotalDepositoD2";
inline constexpr char TotalDepositoE[] = "TotalDepositoE";
inline constexpr char TotalDepositos[] = "TotalDepositos";

// Indices: the indices of each stratum (and Estrato, ImoveisProgramados, ImoveisInspecionados,
// ImoveisComAegTB, ImoveisComAegOutros, ImoveisComAlbTB, ImoveisComAlbOutros); A1 ... E are the
// shares of each container type.
inline constexpr char PerdaNaAmostra[] = "PerdaNaAmostra";
inline constexpr char IIPaeg[] = "IIPaeg";
inline constexpr char IIPalb[] = "IIPalb";
inline constexpr char IBaeg[] = "IBaeg";
inline constexpr char IBalb[] = "IBalb";
inline constexpr char A1[] = "A1";
inline constexpr char A2[] = "A2";
inline constexpr char B[] = "B";
inline constexpr char C[] = "C";
inline constexpr char D1[] = "D1";
inline constexpr char D2[] = "D2";
inline constexpr char E[] = "E";

// PercentuaisCriadouros: the municipal share of each container type, as one-decimal texts.
inline constexpr char PercentDepA1[] = "PercentDepA1";
inline constexpr char PercentDepA2[] = "PercentDepA2";
inline constexpr char PercentDepB[] = "PercentDepB";
inline constexpr char PercentDepC[] = "PercentDepC";
inline constexpr char PercentDepD1[] = "PercentDepD1";
inline constexpr char PercentDepD2[] = "PercentDepD2";
inline constexpr char PercentDepE[] = "PercentDepE";

// ORV: the data package's record (and Municipio, UF). The strata of each risk class of the house
// index, and the positive containers of each type, each as a count and a share.
inline constexpr char IIP[] = "IIP";
inline constexpr char IB[] = "IB";
inline constexpr char OrvEstratosBaixoRisco[] = "E<0,9_N°";
inline constexpr char OrvPercentBaixoRisco[] = "E<0,9_%";
inline constexpr char OrvEstratosMedioRisco[] = "1<E<3,9_N°";
inline constexpr char OrvPercentMedioRisco[] = "1<E<3,9_%";
inline constexpr char OrvEstratosAltoRisco[] = "E>4_N°";
inline constexpr char OrvPercentAltoRisco[] = "E>4_%";
inline constexpr char OrvDepositoA1[] = "A1_N°";
inline constexpr char OrvDepositoA2[] = "A2_N°";
inline constexpr char OrvDepositoB[] = "B_N°";
inline constexpr char OrvDepositoC[] = "C_N°";
inline constexpr char OrvDepositoD1[] = "D1_N°";
inline constexpr char OrvDepositoD2[] = "D2_N°";
inline constexpr char OrvDepositoE[] = "E_N°";
inline constexpr char OrvPercentDepA1[] = "A1_%";
inline constexpr char OrvPercentDepA2[] = "A2_%";
inline constexpr char OrvPercentDepB[] = "B_%";
inline constexpr char OrvPercentDepC[] = "C_%";
inline constexpr char OrvPercentDepD1[] = "D1_%";
inline constexpr char OrvPercentDepD2[] = "D2_%";
inline constexpr char OrvPercentDepE[] = "E_%";
inline constexpr char Periodo[] = "Periodo";
inline constexpr char CodMun[] = "CodMun";

// EstadosDoBrasil: the states.
inline constexpr char Estado[] = "Estado";
inline constexpr char Nome[] = "Nome";
inline constexpr char CodigoUF[] = "CodigoUF";

// MunicípiosDoBrasil: the municipalities of each state (UF, Municipio, CodigoMunicipio).

// Historico: one row per archived survey (and CodigoMunicipio, Municipio, UF, Ano,
// PeriodoDeExecucao, TotalEstratos, ImoveisProgramados, ImoveisInspecionados, IIP, IB,
// TotalDepositos and PercentDepA1 ... PercentDepE).
inline constexpr char Levantamento[] = "Levantamento";
inline constexpr char DataArquivamento[] = "DataArquivamento";
inline constexpr char SituacaoMunicipio[] = "SituacaoMunicipio";
inline constexpr char EstratosBaixoRisco[] = "EstratosBaixoRisco";
inline constexpr char PercentBaixoRisco[] = "PercentBaixoRisco";
inline constexpr char EstratosMedioRisco[] = "EstratosMedioRisco";
inline constexpr char PercentMedioRisco[] = "PercentMedioRisco";
inline constexpr char EstratosAltoRisco[] = "EstratosAltoRisco";
inline constexpr char PercentAltoRisco[] = "PercentAltoRisco";
inline constexpr char DepositoA1[] = "DepositoA1";
inline constexpr char DepositoA2[] = "DepositoA2";
inline constexpr char DepositoB[] = "DepositoB";
inline constexpr char DepositoC[] = "DepositoC";
inline constexpr char DepositoD1[] = "DepositoD1";
inline constexpr char DepositoD2[] = "DepositoD2";
inline constexpr char DepositoE[] = "DepositoE";

// The 95 % interval of the municipal IIP and IB, as percentages with one decimal (null where the
// survey has none), and whether the risk class is uncertain ("Sim", "Não"; null without an interval).
inline constexpr char IIPInf[] = "IIPInf";
inline constexpr char IIPSup[] = "IIPSup";
inline constexpr char IBInf[] = "IBInf";
inline constexpr char IBSup[] = "IBSup";
inline constexpr char Incerta[] = "Incerta";

// HistoricoEstratos: one row per stratum of an archived survey (Levantamento, Estrato,
// ImoveisProgramados, ImoveisInspecionados, IIPaeg, IBaeg, IIPalb, IBalb, Incerta), and the 95 %
// interval of its IIP and IB of Ae. aegypti.
inline constexpr char IIPaegInf[] = "IIPaegInf";
inline constexpr char IIPaegSup[] = "IIPaegSup";
inline constexpr char IBaegInf[] = "IBaegInf";
inline constexpr char IBaegSup[] = "IBaegSup";

// ResultadosQuarteirao: the counts of one block of a neighbourhood (Estrato, Item, Quarteirao, the
// thirteen counts entered as in Consolidado), and where they came from.
inline constexpr char Origem[] = "Origem";

} // namespace korva::col
