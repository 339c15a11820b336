#ifndef QV_MEASURES_PHYSICAL_CONSTANTS_H
#define QV_MEASURES_PHYSICAL_CONSTANTS_H

// The engine's rounded physical constants. They are not the conversion factors of the unit
// kinds or of the systems of units; code that uses one of these names it.
namespace QV {

constexpr double A_in_m = 1e-10;                 // metres in one angstrom
constexpr double kcal_in_J = 4186;               // joules in one kilocalorie
constexpr double cal_in_J = 4.186;               // joules in one calorie
constexpr double Hartree_in_kcal_mol = 627.509608;
constexpr double amu_in_kg = 1.661e-27;
constexpr double e_in_C = 1.602e-19;
constexpr double AKMA_time_in_s = 4.888821e-14;
constexpr double AKMA_time_in_ps = 0.04888821;
constexpr double K_in_cm_1 = 0.695;              // wave numbers per kelvin

// Their inverses.
constexpr double m_in_A = 1 / A_in_m;
constexpr double J_in_kcal = 1 / kcal_in_J;
constexpr double J_in_cal = 1 / cal_in_J;
constexpr double kcal_mol_in_Hartree = 1 / Hartree_in_kcal_mol;
constexpr double kg_in_amu = 1 / amu_in_kg;
constexpr double C_in_e = 1 / e_in_C;
constexpr double s_in_AKMA_time = 1 / AKMA_time_in_s;
constexpr double ps_in_AKMA_time = 1 / AKMA_time_in_ps;
constexpr double cm_1_in_K = 1 / K_in_cm_1;

}  // namespace QV

#endif
