#!/usr/bin/python3
"""Checks the cross-built Windows module without running it: its place in the
VST3 bundle, its entry points (and no other export), its version resource, and
that it (and any other Windows binary named after it) needs no DLL beyond those
every Windows has.

Usage: check_windows_module.py --version X.Y.Z MODULE [OTHER_WINDOWS_BINARY...]
(the build passes the project's version).
Needs Debian's python3-pefile (run it with /usr/bin/python3).
"""

import pathlib
import sys
import unittest

import pefile

VERSION = None
MODULE = None
OTHER_BINARIES = []

# DLLs in the System32 folder of every 64-bit Windows. Anything else (the MinGW
# runtime's libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll, or a zlib,
# libpng or libjpeg DLL) would have to be shipped next to the module, and hosts
# do not look there.
WINDOWS_SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
    "d2d1.dll", "d3d11.dll", "dcomp.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll",
    "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll",
    "ole32.dll", "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "setupapi.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "uxtheme.dll", "version.dll",
    "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll",
}

IMAGE_FILE_MACHINE_AMD64 = 0x8664
PE32_PLUS_MAGIC = 0x20B


def load(path):
    return pefile.PE(str(path), fast_load=False)


def imported_dlls(pe):
    names = set()
    for attribute in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, attribute, []):
            names.add(entry.dll.decode("ascii").lower())
    return names


def version_strings(pe):
    tables = []
    for file_info in getattr(pe, "FileInfo", []):
        for entry in file_info:
            for table in getattr(entry, "StringTable", []):
                tables.append({k.decode("utf-8"): v.decode("utf-8") for k, v in table.entries.items()})
    return tables


class WindowsModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = load(MODULE)

    def test_module_is_the_dll_inside_the_bundle(self):
        self.assertEqual(pathlib.Path(MODULE).parts[-4:],
                         ("Tonvale.vst3", "Contents", "x86_64-win", "Tonvale.vst3"))

    def test_is_a_64_bit_dll(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, IMAGE_FILE_MACHINE_AMD64)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, PE32_PLUS_MAGIC)
        self.assertTrue(self.pe.is_dll())

    def test_exports_the_vst3_entry_points_and_nothing_else(self):
        # Anything more (a symbol exported by name or by ordinal alone) would be an
        # interface of ours that no host asked for.
        exports = [s.name.decode("ascii") if s.name else "#%d" % s.ordinal
                   for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols]
        self.assertEqual(sorted(exports), ["ExitDll", "GetPluginFactory", "InitDll"])

    def test_version_resource_names_the_product(self):
        tables = version_strings(self.pe)
        self.assertEqual(len(tables), 1, "expected one string table in the version resource")
        strings = tables[0]
        expected = {
            "CompanyName": "quarnith",
            "ProductName": "Tonvale",
            "FileDescription": "Tonvale",
            "FileVersion": VERSION,
            "ProductVersion": VERSION,
        }
        for field, value in expected.items():
            with self.subTest(field=field):
                self.assertEqual(strings.get(field), value)

        fixed = self.pe.VS_FIXEDFILEINFO[0]
        numeric = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                   fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
        parts = [int(part) for part in VERSION.split(".")]
        self.assertEqual(numeric, tuple(parts + [0] * (4 - len(parts))))

    def test_imports_only_windows_system_dlls(self):
        for path in [MODULE] + OTHER_BINARIES:
            with self.subTest(binary=pathlib.Path(path).name):
                pe = self.pe if path == MODULE else load(path)
                imports = imported_dlls(pe)
                self.assertIn("kernel32.dll", imports)
                self.assertEqual(sorted(imports - WINDOWS_SYSTEM_DLLS), [])


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if len(arguments) < 3 or arguments[0] != "--version":
        sys.exit(__doc__)
    VERSION = arguments[1]
    MODULE = arguments[2]
    OTHER_BINARIES = arguments[3:]
    unittest.main(argv=[sys.argv[0], "-v"])
