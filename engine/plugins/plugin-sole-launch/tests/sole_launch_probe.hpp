#pragma once
// The test program's own processes, picked by its first argument, each with the work root of its
// "--rooting-directory=" argument:
//   --probe=sleeper --category=<c> [--record=0]
//       records itself under the category as keep_single would (unless --record=0), prints
//       "recorded <record file>" (or "sleeping") and sleeps until it is ended;
//   --probe=keep-single --category=<c> [--own-record-first=1] [--clock=<s> --draw=<d>]
//       (with --own-record-first, first records itself as the sleepers do) runs keep_single and
//       prints "keep_single result: <n>": through the plug-in's entry beside this program, or,
//       with a clock and a draw, the flow in this process with that chance of a hand-over.
//       --category-hex=<hex> gives the category as bytes; --null-category=1 passes a null one.

namespace sole_launch_probe {

// The probe's exit status when argv names a probe; -1 when it does not.
int run_probe(int argc, char** argv);

}  // namespace sole_launch_probe
