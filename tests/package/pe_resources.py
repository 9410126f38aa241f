"""Reads the resources of a Windows program (PE file) without Windows: the
version information's strings and the application manifest."""

import struct

RT_VERSION = 16
RT_MANIFEST = 24
RESOURCE_DIRECTORY = 2  # index in the optional header's data directories


class PeError(ValueError):
    pass


def _unpack(fmt, data, offset):
    try:
        return struct.unpack_from(fmt, data, offset)
    except struct.error as error:
        raise PeError(f"truncated at offset {offset:#x}") from error


def _sections(pe):
    """The resource directory's RVA and a function from RVA to file offset."""
    if pe[:2] != b"MZ":
        raise PeError("no MZ header")
    (pe_offset,) = _unpack("<I", pe, 0x3C)
    if pe[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    _, section_count, _, _, _, optional_size, _ = _unpack("<HHIIIHH", pe, pe_offset + 4)
    optional = pe_offset + 24
    (magic,) = _unpack("<H", pe, optional)
    directories = optional + {0x10B: 96, 0x20B: 112}.get(magic, -1)
    if directories < optional:
        raise PeError(f"unknown optional header {magic:#x}")
    resources_rva, _ = _unpack("<II", pe, directories + 8 * RESOURCE_DIRECTORY)
    table = optional + optional_size
    sections = [_unpack("<8sIIII", pe, table + 40 * i)[1:] for i in range(section_count)]

    def file_offset(rva):
        for virtual_size, virtual_address, raw_size, raw_pointer in sections:
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return raw_pointer + rva - virtual_address
        raise PeError(f"RVA {rva:#x} lies in no section")

    return resources_rva, file_offset


def resources(pe):
    """{(type, name, language): bytes} for every resource with a numeric type."""
    resources_rva, file_offset = _sections(pe)
    if not resources_rva:
        return {}
    root = file_offset(resources_rva)

    def entries(directory):
        _, _, _, _, named, numbered = _unpack("<IIHHHH", pe, root + directory)
        for i in range(named + numbered):
            name, target = _unpack("<II", pe, root + directory + 16 + 8 * i)
            yield name, target

    found = {}
    for type_id, types in entries(0):
        for name_id, names in entries(types & 0x7FFFFFFF):
            for language, data in entries(names & 0x7FFFFFFF):
                rva, size, _, _ = _unpack("<IIII", pe, root + data)
                start = file_offset(rva)
                found[(type_id, name_id, language)] = pe[start:start + size]
    return found


def _version_blocks(data, offset, end):
    """The VS_VERSIONINFO blocks from offset to end: (key, value, children) each."""
    blocks = []
    while offset + 6 <= end:
        length, value_length, value_type = _unpack("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if value_type == 1 else value_length
        value = data[value_start:value_start + value_bytes]
        if value_type == 1:
            value = value.decode("utf-16-le").rstrip("\0")
        children = _version_blocks(data, (value_start + value_bytes + 3) & ~3, offset + length)
        blocks.append((key, value, children))
        offset = (offset + length + 3) & ~3
    return blocks


def _version_info(pe):
    """The VS_VERSION_INFO block's value (VS_FIXEDFILEINFO) and children, or None."""
    versions = [data for (kind, _, _), data in resources(pe).items() if kind == RT_VERSION]
    if not versions:
        return None
    key, fixed, children = _version_blocks(versions[0], 0, len(versions[0]))[0]
    if key != "VS_VERSION_INFO":
        raise PeError(f"version resource named {key!r}")
    return fixed, children


def version_numbers(pe):
    """The file and product version of the fixed version information, as
    four numbers each, or None."""
    info = _version_info(pe)
    if not info or len(info[0]) < 24:
        return None
    signature, _, file_ms, file_ls, product_ms, product_ls = _unpack("<6I", info[0], 0)
    if signature != 0xFEEF04BD:
        raise PeError(f"fixed version information signed {signature:#x}")

    def numbers(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    return numbers(file_ms, file_ls), numbers(product_ms, product_ls)


def version_strings(pe):
    """{language block such as "040904b0": {name: text}} of the version information."""
    info = _version_info(pe)
    tables = {}
    for name, _, blocks in info[1] if info else []:
        if name == "StringFileInfo":
            for language, _, strings in blocks:
                tables[language] = {string: text for string, text, _ in strings}
    return tables


def manifest(pe):
    """The application manifest's text, or None."""
    manifests = [data for (kind, name, _), data in resources(pe).items() if kind == RT_MANIFEST and name == 1]
    return manifests[0].decode("utf-8") if manifests else None
