#!/usr/bin/env python3
"""Tests of tools/check-chems: the real database is clean, and each planted fault is reported."""

import importlib.machinery
import importlib.util
import os
import re
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
DATABASE = os.path.join(ROOT, 'resources', 'CHEMDAT', 'chems.kmf')

loader = importlib.machinery.SourceFileLoader('check_chems', os.path.join(ROOT, 'tools', 'check-chems'))
spec = importlib.util.spec_from_loader('check_chems', loader)
check_chems = importlib.util.module_from_spec(spec)
loader.exec_module(check_chems)


def load():
    with open(DATABASE, 'rb') as f:
        return f.read().decode('ascii')


# (what is planted, regular expression replaced in the file, replacement, report expected)
FAULTS = [
    ('unbalanced atoms', r'(DReact Simple CaCO3\[su\] = CaO\[su\] \+ )CO2\[g\]', r'\1CO[g]', 'atoms not balanced'),
    ('unbalanced charge', r'(DReact Simple MgO\[su\] \+ )2H\+\[aq\]', r'\1H+[aq]', 'charge not balanced'),
    ('wrong electron count', r'(DReact EAinAcid Zn\+\+\[aq\] = Zn\[s\]\.  0\.3  )2', r'\g<1>1', 'is not the 1 electrons'),
    ('undefined species', r'CuO\[su\] \+ H2\[g\] = Cu\[s\]', 'CuO[su] + H2[g] = Cux[s]', 'Could not find species Cux[s]'),
    ('ion without name', r'=Name "chloride"\n', '', 'Cl-[aq] (line'),
    ('ion without conductivity', r'Cond 76\.3\n', '', 'an ion without Cond'),
    ('solid without density', r'(SSpec NaCl\[su\]\n(?:.*\n)*?)=Den 2\.165\n', r'\1', 'has no =Den'),
    ('reacting species without entropy', r'(SSpec MgO\[su\]\n(?:.*\n)*?)=Ent 26\.94\n', r'\1', 'lacks =Ent'),
    ('constant far from thermodynamics', r'(DReact WAcidD HF\[aq\] = F-\[aq\] \+ H\+\[aq\]\. 1 )6\.8e-4', r'\g<1>6.8e-9', 'log K -8.17'),
    ('potential far from thermodynamics', r'(DReact EAinAcid Ag\+\[aq\] = Ag\[s\]\.  0\.3  1  )0\.7996', r'\g<1>0.2996', 'E 0.300 V'),
    ('slope far from the entropies', r'(DReact EAinAcid Cu\+\+\[aq\] = Cu\[s\]\.  0\.3  2  0\.3419  )\S+', r'\g<1>0.500', 'dE/dT 0.500'),
    ('latent heat far from the heats of formation', r'MeltBoil H2O\[l\] = H2O\[g\]\. 1 100 40700', 'MeltBoil H2O[l] = H2O[g]. 1 100 4070', 'latent heat 4070'),
    ('uphill simple reaction', r'Simple CaCO3\[su\] = CaO\[su\] \+ CO2\[g\]\. 0\.01 Tmin 825', 'Simple CaCO3[su] = CaO[su] + CO2[g]. 0.01 Tmin 25', 'not spontaneous'),
    ('condition letter without its parameter', r'(Simple CaCO3\[su\] = CaO\[su\] \+ CO2\[g\]\. 0\.01 )Tmin 825 ', r'\1', 'Tmin not set'),
    ('unknown statement', r'\nEChemFile', '\nDFoo 1\nEChemFile', 'Unknown identifier DFoo at top level'),
    ('string too long', r'=Name "water"', '=Name "' + 'w' * 52 + '"', 'longer than 51'),
    ('line too long', r'\nEChemFile', '\n// ' + 'x' * 260 + '\nEChemFile', 'more than 255'),
    ('missing well-known species', r'SSpec Au\+\[aq\]\n(?:.*\n)*?ESpec\n', '', 'well-known species Au+[aq] is missing'),
    ('indicator bounds not increasing', r'=Col phenol9 9\n', '=Col phenol9 8\n', 'PH values must be increasing'),
    ('undefined colour', r'=Col cu2\n', '=Col nosuchcolour\n', 'Could not find named object nosuchcolour'),
    ('audit member in an undeclared set', r'"Alkali metal"\n', '"Alkaline metal"\n', 'Member belongs to non-existent set'),
    ('pair whose Ka x Kb is not Kw', r'(WAlkaliD CH3COO-\[aq\] \+ H2O\[l\] = CH3COOH\[aq\] \+ OH-\[aq\]\. 1 )5\.71e-10',
     r'\g<1>6.71e-10', 'is not Kw'),
    ("weak acid without its conjugate base's hydrolysis", r'DReact WAlkaliD F-\[aq\] .*\n', '',
     "no WAlkaliD line for its conjugate base's hydrolysis"),
    ("weak base without its conjugate acid's dissociation", r'DReact WAcidD NH4\+\[aq\] .*\n', '',
     "no WAcidD line for its conjugate acid's dissociation"),
    ('no final line break', r'EChemFile\n$', 'EChemFile', 'end with a line break'),
]


class CheckChems(unittest.TestCase):
    def test_database_is_clean(self):
        db = check_chems.check(load().encode('ascii'))
        self.assertEqual(db.problems, [])

    def test_constants_far_from_the_thermodynamics_are_listed_not_reported(self):
        notes = check_chems.check(load().encode('ascii')).notes
        for salt in ('FeS', 'Al(OH)3', 'PbS', 'CuS', 'CaF2', 'Co(OH)2', 'Cu(OH)2'):
            with self.subTest(salt):
                self.assertTrue(any('SaltSol %s[su] =' % salt in n for n in notes), notes)
        self.assertFalse(any('WAcidD CH3COOH[aq]' in n for n in notes), notes)

    def test_planted_faults_are_reported(self):
        text = load()
        for what, pattern, replacement, expected in FAULTS:
            with self.subTest(what):
                faulty, n = re.subn(pattern, replacement, text, count=1)
                self.assertEqual(n, 1, 'the pattern no longer matches the database')
                problems = check_chems.check(faulty.encode('ascii')).problems
                self.assertTrue(any(expected in p for p in problems), problems)


if __name__ == '__main__':
    unittest.main()
