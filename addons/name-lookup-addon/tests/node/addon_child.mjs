// A child node inside a namespace of the test: loads the add-on, runs the body it is given and
// prints its value as JSON after a line break and "RESULT ".
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const addon = require(process.env.NAME_LOOKUP_ADDON);
const AsyncFunction = (async () => {}).constructor;
const value = await new AsyncFunction('addon', 'require', process.env.NAME_LOOKUP_BODY)(addon, require);
process.stdout.write(`\nRESULT ${JSON.stringify(value)}`);
