object F: TF
  object Q: TADOQuery
    SQL.Text = 'update stock set n = 0'
  end
end
