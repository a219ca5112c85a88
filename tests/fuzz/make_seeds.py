#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora (run from anywhere; rewrites corpus/*/seed-*)."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent


def write(target, name, data):
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + name)).write_bytes(bytes(data))


# ---- state chunks -------------------------------------------------------------
DECL = '<?xml version="1.0" encoding="UTF-8"?> '


def chunk(xml, length=None, tail=b"\x00"):
    text = xml.encode("utf-8")
    return b"VC2!" + struct.pack("<I", len(text) if length is None else length) + text + tail


def tree(attrs='editorWidth="620"', params=(("layout", "0.0"), ("octave", "0.0"), ("root", "0.0"), ("scale", "1.0")),
         tag="Tonvale", extra=""):
    children = "".join('<PARAM id="%s" value="%s"/>' % p if p[1] is not None else '<PARAM id="%s"/>' % p[0]
                       for p in params)
    return DECL + "<%s %s>%s%s</%s>" % (tag, attrs, children, extra, tag)


states = {
    "default": chunk(tree()),
    "all-set": chunk(tree('editorWidth="1240"', (("layout", "2.0"), ("octave", "-3.0"), ("root", "11.0"), ("scale", "13.0")))),
    "upper-case-tag": chunk(tree(tag="TONVALE")),
    "no-width": chunk(tree(attrs="")),
    "no-params": chunk(DECL + '<Tonvale editorWidth="800"/>'),
    "param-without-value": chunk(tree(params=(("root", None), ("octave", "2.0")))),
    "unknown-parts": chunk(tree(attrs='editorWidth="700" colour="blue"', extra='<PARAM id="volume" value="3.0"/><NOTE/>')),
    "odd-values": chunk(tree(attrs='editorWidth="99999999999999999999"',
                             params=(("layout", "nan"), ("octave", "1e999"), ("root", "-5"), ("scale", "99")))),
    "word-width": chunk(tree(attrs='editorWidth="wide"')),
    "negative-width": chunk(tree(attrs='editorWidth="-40"')),
    "duplicate-params": chunk(tree(params=(("root", "3.0"), ("root", "5.0"), ("scale", "0.0")))),
    "long-length": chunk(tree(), length=100000),
    "short-length": chunk(tree(), length=60),
    "top-bit-length": chunk(tree(), length=0x80000010),
    "cut-utf8": b"VC2!" + struct.pack("<I", 80) + (DECL + '<Tonvale editorWidth="6').encode() + "\u00e9".encode()[:1],
    "header-only": b"VC2!\x05\x00\x00\x00",
    "wrong-tag": chunk(tree(tag="Tonvales")),
    "no-terminator": chunk(tree(), tail=b""),
    "deep-nesting": chunk(tree(extra="<a>" * 600 + "</a>" * 600)),
    "instruction-in-root": chunk(tree(extra="<?x?>text")),
    "entities": chunk(DECL + '<!DOCTYPE Tonvale [<!ENTITY a "x&b;"><!ENTITY b "y">]><Tonvale editorWidth="&a;&#54;&amp;"/>'),
    "repeated-attribute": chunk(tree(params=(("root", "3.0"),), extra='<PARAM id="scale" value="2.0" value="9.0"/>')),
    # JUCE's value tree reads "base64:value" as the property "value", decoding as many bytes
    # as the text claims.
    "base64-and-value": chunk(tree(params=(("layout", "1.0"),),
                                   extra='<PARAM id="root" base64:value="4.AAAAAA" value="2.0"/>')),
    "base64-huge": chunk(tree(extra='<Extra base64:data="-1.AAAA"/>')),
    "base64-by-entities": chunk(tree(extra='<Extra note="base64&#58;x"/>')),
    # Unknown children and no PARAM: the save adds four '<', 512 at most may follow.
    "children-save-at-limit": chunk(DECL + '<Tonvale editorWidth="640">' + "<X/>" * 505 + "</Tonvale>"),
    "children-save-past-limit": chunk(DECL + '<Tonvale editorWidth="640">' + "<X/>" * 506 + "</Tonvale>"),
    "tags-at-limit": chunk(tree(extra="<X/>" * 505)),
    "attributes-at-limit": chunk(tree(extra="<X%s/>" % "".join(' a%d=""' % i for i in range(64)))),
    "root-attributes-without-width": chunk(tree(attrs="".join('a%d="" ' % i for i in range(63)))),
    "nested-at-limit": chunk(tree(extra='<N a="1">' * 31 + "</N>" * 31)),
    "white-space-before-declaration": chunk(" \t\r\n\f\v" + tree()),
}
for name, data in states.items():
    write("state_chunk_fuzzer", name, data)

# ---- MIDI programs ------------------------------------------------------------
# Opcodes as MidiEngineFuzzer.cpp reads them.
def note(pos, kind, ch, key, val, raw_key=False, cut=None):
    out = [5, pos, 0, kind, ch, key, 0 if raw_key else 1, val]
    return out + ([0, cut - 1] if cut else [1])


def controller(pos, ch, all_notes_off, val=0):
    return [5, pos, 3, ch, 1 if all_notes_off else 0, val]


def raw(pos, data):
    return [5, pos, 4, len(data) - 1] + list(data)


def late(event):
    """The same event written after the last one whatever its position (a host buffer out of order)."""
    return [15] + event[1:]


def param(index, value):
    return [0, index, value]


def screen_key(key, on):
    return [1, key, 0 if on else 1]


def block(samples):
    return [2, 0] if samples == 0 else [2, 1, samples - 1]


PREPARE = [4]
OFF, ON, TOUCH = 0, 1, 2
ROOT, SCALE, LAYOUT, OCTAVE = 0, 1, 2, 3

programs = {
    "note-on-off": note(10, ON, 0, 64, 100) + block(256) + note(5, OFF, 0, 64, 40) + block(256),
    "held-through-octave-change": note(10, ON, 0, 64, 100) + block(256) + param(OCTAVE, 85) + note(200, ON, 0, 76, 90)
    + note(220, OFF, 0, 64, 40) + note(240, OFF, 0, 76, 50) + block(256)
    + note(0, ON, 0, 60, 100) + controller(100, 0, True) + note(200, OFF, 0, 60, 0) + block(256),
    "retrigger-and-stack": note(0, ON, 3, 60, 100) + note(1, ON, 3, 60, 100) + note(2, ON, 3, 61, 90)
    + param(LAYOUT, 255) + note(3, ON, 3, 62, 80) + block(16) + note(0, OFF, 3, 60, 9) + note(0, OFF, 3, 62, 9) + block(16),
    "bad-keys-and-cut-notes": note(0, ON, 0, 200, 100, raw_key=True) + note(1, OFF, 0, 255, 0, raw_key=True)
    + note(2, TOUCH, 0, 128, 60, raw_key=True) + note(3, ON, 0, 60, 100, cut=2) + note(4, OFF, 0, 60, 0, cut=1)
    + note(5, ON, 0, 60, 200) + note(6, TOUCH, 0, 60, 250) + note(7, OFF, 0, 60, 255) + block(64),
    "passthrough": raw(0, [0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7]) + raw(1, [0xE0, 0x00, 0x40]) + raw(1, [0xC5, 0x10])
    + raw(2, [0xD1, 0x33]) + raw(3, [0xB2, 0x07, 0x64]) + raw(4, [0xF8]) + raw(5, [0xFF, 0x2F, 0x00])
    + raw(6, [0xF0, 0x01, 0x02]) + block(32),
    "screen-keyboard": screen_key(60, True) + block(0) + screen_key(60, False) + note(0, ON, 0, 60, 100)
    + screen_key(62, True) + block(128) + screen_key(62, False) + block(128),
    "restart-while-held": note(0, ON, 0, 64, 100) + note(0, ON, 5, 70, 100) + block(8) + PREPARE
    + note(0, OFF, 0, 64, 0) + note(0, ON, 0, 64, 100) + block(8),
    "all-sound-off": note(0, ON, 9, 60, 100) + controller(1, 9, False) + note(2, OFF, 9, 60, 0)
    + raw(3, [0xB9, 0x7B]) + note(4, ON, 9, 60, 0) + block(8),
    "out-of-order": late(note(200, ON, 0, 64, 100)) + late(note(10, ON, 0, 60, 90)) + screen_key(62, True)
    + late(raw(5, [0xC0, 0x05, 0x06, 0x07])) + late(note(10, OFF, 0, 64, 0)) + block(256)
    + late(controller(100, 0, True)) + late(raw(0, [0xF8])) + late(note(0, OFF, 0, 60, 0)) + block(256),
    "every-parameter": param(ROOT, 128) + param(SCALE, 255) + param(LAYOUT, 128) + param(OCTAVE, 0)
    + note(0, ON, 15, 40, 1) + note(0, ON, 15, 90, 127) + note(1, TOUCH, 15, 90, 10) + block(1)
    + param(OCTAVE, 255) + note(0, ON, 15, 90, 127) + note(0, ON, 15, 127, 127) + block(1),
}
for name, data in programs.items():
    write("midi_engine_fuzzer", name, data)
