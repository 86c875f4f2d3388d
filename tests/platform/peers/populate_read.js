// Reads cells of a password-encrypted workbook with xlsx-populate, one
// "<sheet>!<cell>=<value>" line each; fails on a wrong password.
// Usage: XLSX_PASSWORD=<password> node populate_read.js <file> <sheet>!<cell>...
const path = require("path");
const XlsxPopulate = require(path.join(__dirname, "..", "..", "node_modules", "xlsx-populate"));

async function main() {
  const [file, ...cells] = process.argv.slice(2);
  const wb = await XlsxPopulate.fromFileAsync(file, { password: process.env.XLSX_PASSWORD });
  for (const ref of cells) {
    const [sheet, cell] = ref.split("!");
    console.log(`${ref}=${wb.sheet(sheet).cell(cell).value()}`);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
