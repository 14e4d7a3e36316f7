#!/usr/bin/env python3
"""Writes the state fuzzer's seed corpus (tests/fuzz/corpus).

Each seed is a block of bytes as a host hands it to IComponent::setState: the
processor's state (magic 0x21324356, text length, XML text, zero byte), in most
seeds followed by the framework's private-data trailer (an empty 64-bit word, the
private data as a binary ValueTree holding the bypass, its 64-bit size and the
marker "JUCEPrivateData"). The valid seeds give the fuzzer the shapes of real
states; the others are the inputs that once hung or crashed the module, kept so
that every run tries them again.

    tests/fuzz/write-seeds.py [CORPUS_DIR]
"""

import struct
import sys
from pathlib import Path

PARAMETERS = [
    # id, minimum, default, maximum (plain values, as the state stores them)
    ("dry", 0.0, 1.0, 1.5),
    ("wet", 0.0, 0.35, 1.5),
    ("size", 0.0, 0.75, 1.0),
    ("time", 0.0, 0.75, 0.999),
    ("predelay", 0.0, 0.0, 250.0),
    ("tone", 0.0, 0.45, 1.0),
    ("diffusion", 0.0, 0.7, 1.0),
    ("lowcut", 20.0, 80.0, 1000.0),
    ("pregain", 0.0, 1.0, 4.0),
    ("freeze", 0.0, 0.0, 1.0),
    ("mod", 0.0, 0.0, 1.0),
    ("quality", 0.0, 1.0, 3.0),
]

DECLARATION = '<?xml version="1.0" encoding="UTF-8"?> '


def processor_block(text: bytes, stored_length=None) -> bytes:
    length = len(text) if stored_length is None else stored_length
    return struct.pack("<II", 0x21324356, length) + text + b"\0"


def private_data(bypass: bool) -> bytes:
    # ValueTree::writeToStream of JUCEPrivateData { Bypass: bool }.
    return (b"JUCEPrivateData\0" + b"\x01\x01" + b"Bypass\0"
            + b"\x01\x01" + (b"\x02" if bypass else b"\x03") + b"\x00")


def with_trailer(block: bytes, bypass=False, claimed_size=None) -> bytes:
    data = private_data(bypass)
    size = len(data) if claimed_size is None else claimed_size
    return block + b"\0" * 8 + data + struct.pack("<Q", size) + b"JUCEPrivateData"


def state_text(values, extra_children="", root="PARAMETERS", leave_out=()) -> bytes:
    children = "".join(f'<PARAM id="{pid}" value="{values[pid]}"/>'
                       for pid, *_ in PARAMETERS if pid not in leave_out)
    return (DECLARATION + f"<{root}>{children}{extra_children}</{root}>").encode()


def values_at(index):
    return {pid: limits[index] for pid, *limits in PARAMETERS}


def seeds():
    defaults = values_at(1)
    yield "valid-default", with_trailer(processor_block(state_text(defaults)))
    yield "valid-minimum", with_trailer(processor_block(state_text(values_at(0))))
    yield "valid-maximum", with_trailer(processor_block(state_text(values_at(2))), bypass=True)
    yield "valid-missing-mod", with_trailer(processor_block(state_text(defaults, leave_out=("mod",))))
    yield "valid-unknown-children", with_trailer(processor_block(state_text(
        defaults, extra_children='<PARAM id="later" value="0.5"/><NOTE text="kept &amp; saved" n="1"><X/></NOTE>')))
    yield "valid-root-in-lower-case", processor_block(state_text(defaults, root="parameters"))
    yield "valid-without-trailer", processor_block(state_text(defaults))

    # Inputs that hung or crashed the module, or put non-finite values into it.
    yield "hang-invalid-utf8-attribute", bytes.fromhex(
        "56 43 32 21 18 00 00 00 3c 50 41 52 41 4d 45 54 45 52 53 20 61 3d 22 30 ac bf bb a6 22 2f 3e 00")
    yield "overread-truncated-declaration", bytes.fromhex("56 43 32 21 08 00 00 00 3c 3f 78 6d 6c 20 ff 00")
    yield "overread-truncated-attribute", bytes.fromhex(
        "56 43 32 21 11 00 00 00 3c 50 41 52 41 4d 45 54 45 52 53 20 61 3d 22 f0 00")
    yield "overread-truncated-text", bytes.fromhex(
        "56 43 32 21 0e 00 00 00 3c 50 41 52 41 4d 45 54 45 52 53 3e f0 00")
    yield "trailer-size-beyond-state", with_trailer(processor_block(state_text(defaults)), claimed_size=1 << 40)
    yield "trailer-size-one-too-large", with_trailer(
        processor_block(state_text(defaults)),
        claimed_size=len(processor_block(state_text(defaults))) + len(private_data(False)) + 1)
    yield "dtd-recursive-entity", processor_block(
        b'<?xml version="1.0"?><!DOCTYPE PARAMETERS [<!ENTITY a "&a;">]><PARAMETERS a="&a;"/>')
    yield "dtd-entity-expansion", processor_block(
        b'<!DOCTYPE PARAMETERS [<!ENTITY a "' + b"a" * 100 + b'"><!ENTITY b "' + b"&a;" * 100
        + b'">]><PARAMETERS x="' + b"&b;" * 30 + b'"/>')
    yield "deep-nesting", processor_block(b"<PARAMETERS>" + b"<a>" * 1000 + b"</a>" * 1000 + b"</PARAMETERS>")
    yield "many-attributes", processor_block(b"<PARAMETERS" + b' a=""' * 1500 + b"/>")
    for name, text in (("nan", "nan"), ("infinity", "-inf"), ("beyond-float", "1e39"),
                       ("empty", ""), ("not-a-number", "abc")):
        values = dict(defaults, wet=text)
        yield f"value-{name}", with_trailer(processor_block(state_text(values)))
    # Found by the fuzzer: an attribute twice, which the framework's tree keeps and its writer drops.
    yield "duplicate-attribute", with_trailer(processor_block(state_text(defaults).replace(
        b'<PARAM id="lowcut" value="80.0"/>', b'<PARAM id="lowcut"  id="quality" value="1.0"/>')))
    yield "value-missing", with_trailer(processor_block(state_text(defaults).replace(
        b'<PARAM id="wet" value="0.35"/>', b'<PARAM id="wet"/>')))


def main():
    corpus = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / "corpus")
    corpus.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (corpus / name).write_bytes(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
