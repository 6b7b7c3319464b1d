# make run   installs what is needed, builds, and starts the program
# make test  installs what is needed, builds everything and runs all tests
# make dist  installs what is needed, builds the setup program and the portable zip into dist/
.PHONY: run test dist deps clean

deps:
	@tools/install-deps.sh

run: deps
	@tools/run.sh

test: deps
	@tests/run-all.sh

dist: deps
	@tools/dist.sh

clean:
	rm -rf build dist
