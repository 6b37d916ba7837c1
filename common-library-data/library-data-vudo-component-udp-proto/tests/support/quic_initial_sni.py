#!/usr/bin/env python3
"""Reads a client's first QUIC v1 Initial datagram (hex on standard input), removes its header
protection and decrypts it with the Initial keys of RFC 9001, and prints the server name of the
TLS ClientHello inside ("sni=<name>", or "sni=none" without the extension) and its ALPN list."""
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.hmac import HMAC

SALT = bytes.fromhex("38762cf7f55934b34d179ae6a4c80cadccbb7f0a")


def hkdf_extract(salt, ikm):
    mac = HMAC(salt, hashes.SHA256())
    mac.update(ikm)
    return mac.finalize()


def hkdf_expand_label(secret, label, length):
    full = b"tls13 " + label
    info = length.to_bytes(2, "big") + bytes([len(full)]) + full + b"\x00"
    out, block, counter = b"", b"", 1
    while len(out) < length:
        mac = HMAC(secret, hashes.SHA256())
        mac.update(block + info + bytes([counter]))
        block = mac.finalize()
        out += block
        counter += 1
    return out[:length]


def varint(data, at):
    first = data[at]
    length = 1 << (first >> 6)
    value = first & 0x3F
    for i in range(1, length):
        value = (value << 8) | data[at + i]
    return value, at + length


def main():
    packet = bytearray(bytes.fromhex(sys.stdin.read().strip()))
    assert packet[0] & 0x80, "not a long header"
    at = 5
    dcid = bytes(packet[at + 1 : at + 1 + packet[at]])
    at += 1 + packet[at]
    at += 1 + packet[at]  # source connection id
    token_length, at = varint(packet, at)
    at += token_length
    payload_length, at = varint(packet, at)
    pn_offset = at
    secret = hkdf_expand_label(hkdf_extract(SALT, dcid), b"client in", 32)
    key = hkdf_expand_label(secret, b"quic key", 16)
    iv = hkdf_expand_label(secret, b"quic iv", 12)
    hp = hkdf_expand_label(secret, b"quic hp", 16)
    sample = bytes(packet[pn_offset + 4 : pn_offset + 20])
    mask = Cipher(algorithms.AES(hp), modes.ECB()).encryptor().update(sample)
    packet[0] ^= mask[0] & 0x0F
    pn_length = (packet[0] & 0x03) + 1
    for i in range(pn_length):
        packet[pn_offset + i] ^= mask[1 + i]
    pn = int.from_bytes(packet[pn_offset : pn_offset + pn_length], "big")
    nonce = bytes(a ^ b for a, b in zip(iv, pn.to_bytes(12, "big")))
    header = bytes(packet[: pn_offset + pn_length])
    body = bytes(packet[pn_offset + pn_length : pn_offset + payload_length])
    frames = AESGCM(key).decrypt(nonce, body, header)
    crypto = {}
    at = 0
    while at < len(frames):
        kind = frames[at]
        if kind in (0x00, 0x01):
            at += 1
        elif kind == 0x06:
            offset, at = varint(frames, at + 1)
            length, at = varint(frames, at)
            crypto[offset] = frames[at : at + length]
            at += length
        else:
            break
    hello = b"".join(crypto[k] for k in sorted(crypto))
    at = 4 + 2 + 32  # handshake header, version, random
    at += 1 + hello[at]  # session id
    at += 2 + int.from_bytes(hello[at : at + 2], "big")  # cipher suites
    at += 1 + hello[at]  # compression
    end = at + 2 + int.from_bytes(hello[at : at + 2], "big")
    at += 2
    sni, alpn = "none", []
    while at < end:
        kind = int.from_bytes(hello[at : at + 2], "big")
        length = int.from_bytes(hello[at + 2 : at + 4], "big")
        data = hello[at + 4 : at + 4 + length]
        if kind == 0:
            sni = data[5 : 5 + int.from_bytes(data[3:5], "big")].decode()
        elif kind == 16:
            i = 2
            while i < len(data):
                alpn.append(data[i + 1 : i + 1 + data[i]].decode())
                i += 1 + data[i]
        at += 4 + length
    print(f"sni={sni} alpn={','.join(alpn)}")


main()
