-mod
layer1
