#!/usr/bin/env python3
"""Writes a synthetic schema in the shapes of the command sets, for the build-scale check.

    make_schema.py OUT_DIR [SETS] [COMMANDS]

Each of SETS command sets has COMMANDS command files and one index file. A command file holds a
request with a nested detail message (scalars, strings, a repeated field, an enum, an optional
message, a oneof over two nested choices) and a response whose oneof is a success or a failure
message: five messages per command. The index holds a request and a response message, each a
oneof with one member per command. 6 sets of 20 commands give 600 command messages and 12 index
messages. Prints the number of messages written.
"""
import os
import sys

COMMAND = """syntax = "proto2";

package scale_test.set_{s:02d}.command_{c:02d};

import "proto_google_orrin/web_socket/proto_client_info.proto";

// Command {c} of set {s}.
message Command{s:02d}x{c:02d}Request {{
  message DetailMessage {{
    enum DetailKind {{
      KindFirst = 1;
      KindSecond = 2;
      KindThird = 3;
    }}
    required string detail_key = 1 [default = "detail-{c}"];
    required DetailKind detail_kind = 2 [default = KindSecond];
    optional double detail_value = 3 [default = 0.5];
    repeated string detail_tags = 4;
    oneof detail_either_data {{
      uint64 detail_pointer = 10;
      string detail_path = 11;
    }}
  }}
  required uint64 instance_pointer = 1;
  required DetailMessage detail_data = 2;
  optional web_socket.proto_client_info.ProtoClientInfo origin_info = 3;
  repeated DetailMessage extra_detail_vec = 4;
  optional bytes payload_bytes = 5;
  optional sint32 change_count = 6;
}}

message Command{s:02d}x{c:02d}Response {{
  message Command{s:02d}x{c:02d}ResponseSuccess {{
    optional uint64 created_pointer = 1;
  }}
  message Command{s:02d}x{c:02d}ResponseFailed {{
    required string debug_message = 1;
    optional int32 error_code = 2;
  }}
  oneof command_{s:02d}_{c:02d}_either_state_data {{
    Command{s:02d}x{c:02d}ResponseSuccess success_command_{c:02d}_response = 1;
    Command{s:02d}x{c:02d}ResponseFailed failed_command_{c:02d}_response = 2;
  }}
}}
"""


def command_path(s, c):
    return f"scale_test/set_{s:02d}/command_{c:02d}.proto"


def index_file(s, commands):
    lines = ['syntax = "proto2";', "", f"package scale_test.set_{s:02d}.command_set_{s:02d};", ""]
    lines += [f'import "{command_path(s, c)}";' for c in range(commands)]
    for side in ("Request", "Response"):
        lines += ["", f"message CommandSet{s:02d}{side} {{",
                  f"  oneof command_set_{s:02d}_either_data_{side.lower()} {{"]
        for c in range(commands):
            lines.append(f"    scale_test.set_{s:02d}.command_{c:02d}.Command{s:02d}x{c:02d}{side} "
                         f"a_command_{c:02d}_{side.lower()} = {c + 10};")
        lines += ["  }", "}"]
    return "\n".join(lines) + "\n"


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    root = sys.argv[1]
    sets = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    commands = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    for s in range(sets):
        for c in range(commands):
            write(root, command_path(s, c), COMMAND.format(s=s, c=c))
        write(root, f"scale_test/set_{s:02d}/command_set_{s:02d}.proto", index_file(s, commands))
    print(sets * commands * 5 + sets * 2)


if __name__ == "__main__":
    main()
